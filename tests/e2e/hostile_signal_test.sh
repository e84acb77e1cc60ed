#!/usr/bin/env bash
# Every signal whose default action ends the process, the crash signals among them, sent at the
# title, during the trip entry and at the results: the process ends by that signal, the terminal
# settings are those of before, the main screen is back with the cursor shown, and the log is
# untouched (title, entry) or holds exactly the run's one new record (results). Then a stop and a
# continue in the background: the terminal stays the shell's until the job is brought back. Last,
# a terminal that stopped reading (tmux stopped, its unread output full): SIGTERM and SIGHUP
# still end the run within a second, with the terminal settings given back.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/tool_lib.sh"
source "$(dirname "$0")/hostile_lib.sh"
program=$1

# SIGINT is left to the unit tests: a script's shell that sees its foreground job die by SIGINT
# ends itself as if it had been interrupted, which would take the test's pane with it.
signals=(TERM HUP QUIT USR1 USR2 ALRM VTALRM PROF XCPU SEGV ABRT BUS FPE ILL TRAP SYS)

reach() {
  case "$1" in
    title) tmux_wait_text 5 32 "Tankora 4.4" ;;
    entry)
      tmux_wait_text 5 32 "Tankora 4.4"
      tmux_keys Space
      tmux_wait_text 8 29 "Choose fuel units"
      tmux_keys g
      tmux_wait_text 12 25 "Miles done ? "
      tmux_type "12"
      tmux_wait_text 12 38 "12"
      ;;
    results)
      tmux_type_trip g 300 10
      tmux_wait_text 23 59 "(Q) to Quit."
      ;;
  esac
}

for screen in title entry results; do
  for signal in "${signals[@]}"; do
    number=$(kill -l "$signal")
    hostile_start "" "$program"
    reach "$screen"
    kill "-$signal" "$(tmux_pid)"
    tmux_wait_exit
    [[ "$TMUX_EXIT_STATUS" == $((128 + number)) ]] ||
      fail "SIG$signal at the $screen: exit status $TMUX_EXIT_STATUS, not $((128 + number))"
    tmux_expect_terminal_restored
    expected_lines=0
    [[ $screen == results ]] && expected_lines=1
    [[ "$(log_lines)" == "$expected_lines" ]] ||
      fail "SIG$signal at the $screen left $(log_lines) records, not $expected_lines"
    echo "ok: SIG$signal at the $screen"
    tmux_cleanup
  done
done

# Stopped, then continued in the background (the shell keeps the terminal): the program leaves
# the terminal alone. Brought back to the foreground, it takes the terminal again and redraws.
hostile_start "" "$program"
tmux_wait_text 5 32 "Tankora 4.4"
pid="$(tmux_pid)"
kill -TSTP "$pid"
tmux_wait_stopped
# The times the program went to sleep by itself: once it has been continued, taken the signal
# and gone back to waiting, its handler has run and the count has grown.
sleeps() { awk '$1 == "voluntary_ctxt_switches:" {print $2}' "/proc/$pid/status"; }
before=$(sleeps)
kill -CONT "$pid"
for _ in $(seq 100); do
  [[ "$(sleeps)" -gt "$before" && "$(ps -o stat= -p "$pid")" == S* ]] && break
  sleep 0.1
done
[[ "$(sleeps)" -gt "$before" && "$(ps -o stat= -p "$pid")" == S* ]] ||
  fail "SIGCONT did not continue the program (state $(ps -o stat= -p "$pid"))"
[[ "$(tmux_pane_flag alternate_on)" == 0 ]] ||
  fail "continued in the background, it took the screen"
[[ "$(tmux_pane_flag cursor_flag)" == 1 ]] || fail "continued in the background, it hid the cursor"
[[ "$(stty -g -F "$(tmux_pane_flag pane_tty)")" == "$(cat "$TMUX_STATE/stty_before")" ]] ||
  fail "continued in the background, it put the terminal in raw mode"
tmux_resume
tmux_wait_text 5 32 "Tankora 4.4"
tmux_keys Enter
tmux_wait_text 8 29 "Choose fuel units"
kill -TERM "$pid"
tmux_wait_exit
tmux_expect_terminal_restored
echo "ok: a continue in the background leaves the terminal to the shell"
tmux_cleanup

# The terminal stops reading: tmux is stopped, and what it holds unread is filled up, so that
# every write to it waits. A redraw is asked for (the program's frame then waits for room),
# and the ending signal must still end the run within a second.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
for signal in TERM HUP; do
  number=$(kill -l "$signal")
  hostile_start "" "$program"
  tmux_wait_text 5 32 "Tankora 4.4"
  pid="$(tmux_pid)"
  tty="$(tmux_pane_flag pane_tty)"
  server="$(_tmux display-message -p '#{pid}')"
  kill -STOP "$server"
  head -c 8M /dev/zero >"$tty" &
  filler=$!
  # Full: the filler, which only ever writes, sleeps with bytes still to write.
  for ((i = 0; i < 100; i++)); do
    [[ $(awk '{print $3}' "/proc/$filler/stat" 2>/dev/null) == S ]] && break
    sleep 0.05
  done
  [[ $(awk '{print $3}' "/proc/$filler/stat" 2>/dev/null) == S ]] ||
    fail "SIG$signal, frozen terminal: the terminal's output never filled up"
  kill -WINCH "$pid"
  # The redraw has begun: the program is out of its key wait's poll (system call 7 on x86-64),
  # in the write of the frame.
  if [[ $(uname -m) == x86_64 && -r /proc/$pid/syscall ]]; then
    for ((i = 0; i < 100; i++)); do
      [[ $(cut -d' ' -f1 "/proc/$pid/syscall") != 7 ]] && break
      sleep 0.02
    done
  fi
  began=$(now_ms)
  kill "-$signal" "$pid"
  ended=""
  while (($(now_ms) - began < 1000)); do
    state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)
    if [[ -z $state || $state == Z ]]; then
      ended=$(($(now_ms) - began))
      break
    fi
    sleep 0.01
  done
  kill -CONT "$server"
  kill "$filler" 2>/dev/null
  wait "$filler" 2>/dev/null
  if [[ -z $ended ]]; then
    fail "SIG$signal, frozen terminal: the run did not end within a second"
    kill -KILL "$pid" 2>/dev/null
  fi
  tmux_wait_exit
  [[ "$TMUX_EXIT_STATUS" == $((128 + number)) ]] ||
    fail "SIG$signal, frozen terminal: exit status $TMUX_EXIT_STATUS, not $((128 + number))"
  [[ "$(cat "$TMUX_STATE/stty_after")" == "$(cat "$TMUX_STATE/stty_before")" ]] ||
    fail "SIG$signal, frozen terminal: the terminal settings were not given back"
  [[ -n $ended ]] && echo "ok: SIG$signal with a frozen terminal ends the run after $ended ms"
  tmux_cleanup
done

end_checks "ok: every ending signal gives the terminal back"
