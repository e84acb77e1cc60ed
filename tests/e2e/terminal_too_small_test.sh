#!/usr/bin/env bash
# A terminal narrower than 80 columns, or too low for the rows the screen uses, shows the notice
# (24 rows show the screen: terminal_row_band_test.sh); keys typed meanwhile are held for the screen
# and delivered when it is back, and Ctrl-C ends the run at once: status 130, "*Break*" on
# standard error, the terminal given back, nothing typed before it anywhere, no log.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/tool_lib.sh"
source "$(dirname "$0")/hostile_lib.sh"
program=$1

resize() { _tmux resize-window -t main -x "$1" -y "$2"; }

to_miles_prompt() {
  tmux_wait_text 5 32 "Tankora 4.4"
  tmux_keys Space
  tmux_wait_text 8 29 "Choose fuel units"
  tmux_keys g
  tmux_wait_text 12 25 "Miles done ? "
}

# Shrunk at the miles prompt: a "2" typed, then Ctrl-C.
hostile_start "" "$program"
to_miles_prompt
resize 60 20
tmux_wait_text 1 1 "Please enlarge the terminal to 80 x 25, or press Ctrl-C to"
tmux_expect_text 2 1 "stop."
# The Ctrl-C follows the 2 in the same input, so the run's end shows that the program has read
# both; what the 2 did, or did not do, is looked at after it.
tmux_type "2"
tmux_keys C-c
tmux_wait_exit
[[ "$TMUX_EXIT_STATUS" == 130 ]] ||
  fail "Ctrl-C during the notice: exit status $TMUX_EXIT_STATUS, not 130"
resize 80 25
tmux_expect_terminal_restored
expect_stderr_line "*Break*"
# (The test shell's own lines say "tankora-e2e".)
! tmux_screen | grep -v '^tankora-e2e ' | grep -q 2 || fail "the typed 2 shows on the screen"
! grep -q 2 "$HOSTILE_STDERR" || fail "the typed 2 is on standard error"
[[ ! -e "$TMUX_WORKDIR/mileage.dat" ]] || fail "the run stopped before the results wrote the log"
tmux_cleanup
echo "ok: Ctrl-C during the notice ends the run at once"

# Keys typed while shrunk reach the screen once it is back.
hostile_start "" "$program"
to_miles_prompt
resize 70 25
tmux_wait_text 1 1 "Please enlarge the terminal"
tmux_type "3"
sleep 0.3
resize 80 25
tmux_wait_text 12 25 "Miles done ? 3"
tmux_keys C-c
wait_screen_has "Miles done ? 3*Break*"
wait_screen_has "Hit any key to return to system"
tmux_keys Space
tmux_wait_exit
[[ "$TMUX_EXIT_STATUS" == 130 ]] || fail "the break after enlarging: exit status $TMUX_EXIT_STATUS"
tmux_expect_terminal_restored
tmux_cleanup
echo "ok: keys typed while shrunk are delivered once the screen is back"

# At the title Ctrl-C is no "any key" while the notice is up: 80 x 10 cannot hold its rows.
hostile_start "" "$program"
tmux_wait_text 5 32 "Tankora 4.4"
resize 80 10
tmux_wait_text 1 1 "Please enlarge the terminal"
tmux_keys C-c
tmux_wait_exit
[[ "$TMUX_EXIT_STATUS" == 130 ]] || fail "Ctrl-C at the shrunk title: exit status $TMUX_EXIT_STATUS"
resize 80 25
tmux_expect_terminal_restored
tmux_cleanup
echo "ok: Ctrl-C at the shrunk title ends the run"

end_checks "ok: small terminals show the notice"
