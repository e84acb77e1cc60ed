#!/usr/bin/env bash
# Signals that end or stop the program give the terminal back: SIGTERM while the title waits
# ends the run by the signal with the terminal as it was; a stop and continue returns to the
# program's screen, redrawn; SIGHUP ends it the same way as SIGTERM.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
program=$1

end_by_signal() {
  local signal=$1 number=$2
  tmux_start "$program"
  tmux_wait_text 5 32 "Tankora 4.4"
  kill "-$signal" "$(tmux_pid)"
  tmux_wait_exit
  [[ "$TMUX_EXIT_STATUS" == $((128 + number)) ]] ||
    fail "SIG$signal gave exit status $TMUX_EXIT_STATUS, not $((128 + number))"
  tmux_expect_terminal_restored
  [[ ! -e "$TMUX_WORKDIR/mileage.dat" ]] || fail "a run ended at the title wrote the log"
  tmux_cleanup
}

end_by_signal TERM 15
end_by_signal HUP 1

# Stop and continue: while stopped the terminal is the shell's again; brought back, the
# program's screen is redrawn and keys still work.
tmux_start "$program"
tmux_wait_text 5 32 "Tankora 4.4"
pid="$(tmux_pid)"
kill -TSTP "$pid"
tmux_wait_stopped
[[ "$(tmux_pane_flag alternate_on)" == 0 ]] || fail "SIGTSTP did not give the main screen back"
[[ "$(tmux_pane_flag cursor_flag)" == 1 ]] || fail "SIGTSTP left the cursor hidden"
[[ "$(stty -g -F "$(tmux_pane_flag pane_tty)")" == "$(cat "$TMUX_STATE/stty_before")" ]] ||
  fail "SIGTSTP left the terminal in raw mode"
tmux_resume
tmux_wait_text 5 32 "Tankora 4.4"
tmux_expect_text 21 8 "Press any key..."
tmux_keys Enter
tmux_wait_text 8 29 "Choose fuel units"
kill -TERM "$pid"
tmux_wait_exit
tmux_expect_terminal_restored
echo "ok"
