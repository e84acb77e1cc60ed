#!/usr/bin/env bash
# Terminals of 24 rows show the whole run in cells, without the notice: tmux in an 80 x 25
# terminal with its status line on (an 80 x 24 pane) and an 80 x 24 terminal. Every screen's
# text stands at its own row while row 25 of the screen is blank; the key legend on row 25
# (Ctrl-T) moves the band down one row, and it comes back when the legend goes; a report that
# scrolls the rows 1 to 24 keeps its rows. The notice shows only where the rows that hold
# anything do not fit (80 x 10, and 24 rows with the legend under a scrolled report).
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/tool_lib.sh"
program=$1

outer_socket="tankora-e2e-outer-$$-${RANDOM}"
cleanup() {
  tmux -L "$outer_socket" kill-server >/dev/null 2>&1 || true
  tmux_cleanup
}
trap cleanup EXIT

notice="Please enlarge the terminal to 80 x 25"

# Fails when the notice is on the screen; called after a screen's own text has appeared.
expect_no_notice() {
  ! tmux_screen | grep -qF "$notice" || fail "$1: the notice shows in $(pane_size)"
}
pane_size() { echo "$(tmux_pane_flag pane_width) x $(tmux_pane_flag pane_height)"; }
expect_blank_row() {
  [[ -z "$(tmux_screen | sed -n "$1p" | tr -d ' ')" ]] || fail "$2: row $1 is not blank"
}

# The run from the title to the end, every screen at its own row; with `legend`, the legend is
# switched on at the fuel prompt and stays on, and every screen stands one row higher.
whole_run() {
  local shift=0
  tmux_wait_text 5 32 "Tankora 4.4"
  expect_no_notice "the title"
  tmux_expect_text 3 3 "┌"
  tmux_keys Space
  tmux_wait_text 8 29 "Choose fuel units"
  expect_no_notice "the unit choice"
  tmux_keys g
  tmux_wait_text 12 25 "Miles done ? "
  expect_no_notice "the miles prompt"
  tmux_type 300
  tmux_keys Enter
  tmux_wait_text 14 25 "Number of Gallons used? "
  if [[ ${1:-} == legend ]]; then
    # The legend on row 25: the band moves down one row.
    tmux_keys C-t
    tmux_wait_text 24 1 "1       2       3"
    tmux_expect_text 24 73 "10"
    tmux_expect_text 13 25 "Number of Gallons used? "
    tmux_expect_text 11 25 "Miles done ? 300"
    expect_no_notice "the legend"
    # Off again: back to row 1; on once more for the rest of the run.
    tmux_keys C-t
    tmux_wait_text 14 25 "Number of Gallons used? "
    expect_blank_row 24 "the legend removed"
    tmux_keys C-t
    tmux_wait_text 24 1 "1       2       3"
    shift=1
  fi
  tmux_type 10
  tmux_keys Enter
  tmux_wait_text $((23 - shift)) 59 "(Q) to Quit."
  expect_no_notice "the results"
  tmux_expect_text $((4 - shift)) 28 "Graph"
  tmux_expect_text $((23 - shift)) 4 "30.00"
  if [[ $shift == 1 ]]; then
    tmux_expect_text 24 1 "1       2"
  fi
  tmux_keys q
  tmux_wait_text $((5 - shift)) 24 "Thanks for using Tankora 4.4"
  expect_no_notice "the farewell"
  tmux_keys Space
  tmux_wait_exit
  [[ "$TMUX_EXIT_STATUS" == 0 ]] || fail "exit status $TMUX_EXIT_STATUS, not 0"
  tmux_expect_terminal_restored
}

# tmux_start's session seen through a client in an 80 x 25 terminal (an outer tmux) with the
# status line on: the program's pane is 80 x 24.
attach_with_status_line() {
  _tmux set -g status on
  tmux -L "$outer_socket" -f /dev/null new-session -d -x 80 -y 25 \
    "tmux -L $(printf %q "$TMUX_SOCKET") attach -t main" || fail "the outer tmux did not start"
  tmux -L "$outer_socket" set -g status off
  local i
  for ((i = 0; i < 100; i++)); do
    [[ "$(tmux_pane_flag pane_height)" == 24 ]] && return 0
    sleep 0.1
  done
  fail "the pane under the status line is $(pane_size), not 80 x 24"
}

# ---- tmux with its status line, in an 80 x 25 terminal ----------------------------------------
tmux_start "$program"
attach_with_status_line
whole_run
tmux -L "$outer_socket" capture-pane -p | sed -n 25p | grep -q "main" ||
  fail "the outer terminal's row 25 does not hold tmux's status line"
tmux -L "$outer_socket" kill-server >/dev/null 2>&1
tmux_cleanup
echo "ok: tmux under its status line shows the whole run"

tmux_start "$program"
attach_with_status_line
whole_run legend
tmux -L "$outer_socket" kill-server >/dev/null 2>&1
tmux_cleanup
echo "ok: the key legend moves the band down and back"

# ---- an 80 x 24 terminal ----------------------------------------------------------------------
tmux_start "$program"
_tmux resize-window -t main -x 80 -y 24
whole_run
tmux_cleanup
echo "ok: an 80 x 24 terminal shows the whole run"

# A report that scrolls rows 1 to 24: each "Redo from start" and prompt moves the screen up, and
# the band stays from row 1. With the legend on as well, 25 rows hold something: the notice.
tmux_start "$program"
_tmux resize-window -t main -x 80 -y 24
tmux_wait_text 5 32 "Tankora 4.4"
tmux_keys Space
tmux_wait_text 8 29 "Choose fuel units"
tmux_keys g
tmux_wait_text 12 25 "Miles done ? "
for _ in 1 2 3 4 5 6 7; do
  tmux_type x
  tmux_keys Enter
done
tmux_wait_text 23 1 "Redo from start"
tmux_wait_text 24 1 "Miles done ? "
tmux_expect_text 1 21 "│"
expect_no_notice "the scrolled report"
tmux_keys C-t
tmux_wait_text 1 1 "$notice"
# Keys wait while the notice is up: the second Ctrl-T acts once 25 rows are back.
tmux_keys C-t
_tmux resize-window -t main -x 80 -y 25
tmux_wait_text 24 1 "Miles done ? "
[[ -z "$(tmux_text 25 1 80 | tr -d ' ')" ]] || fail "the legend is still on after the second Ctrl-T"
_tmux resize-window -t main -x 80 -y 24
tmux_wait_text 23 1 "Redo from start"
tmux_expect_text 24 1 "Miles done ? "
expect_no_notice "the legend switched off again"
tmux_type 300
tmux_keys Enter
tmux_wait_text 14 25 "Number of Gallons used? "
tmux_keys C-c
tmux_wait_text 15 1 "Hit any key to return to system"
tmux_expect_text 14 49 "*Break*"
expect_no_notice "the break report"
tmux_keys Space
tmux_wait_exit
[[ "$TMUX_EXIT_STATUS" == 130 ]] || fail "the break: exit status $TMUX_EXIT_STATUS, not 130"
tmux_cleanup
echo "ok: a scrolled report keeps its rows; with the legend it does not fit"

# ---- 80 x 10: the title's rows do not fit ------------------------------------------------------
tmux_start "$program"
_tmux resize-window -t main -x 80 -y 10
tmux_wait_text 1 1 "$notice"
_tmux resize-window -t main -x 80 -y 24
tmux_wait_text 5 32 "Tankora 4.4"
expect_no_notice "the title after growing to 24 rows"
tmux_cleanup
echo "ok: the notice only where the content's rows do not fit"

end_checks "ok: terminals of 24 rows show the run in cells"
