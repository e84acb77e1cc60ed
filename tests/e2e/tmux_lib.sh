# Helpers for end-to-end tests that run the program in tmux. Source this file, then:
#
#   tmux_start PROGRAM [ARGS...]  run PROGRAM in a detached 80 x 25 tmux session, in a fresh
#                                 temporary working directory ($TMUX_WORKDIR), inside a shell that
#                                 records `stty -g` before and after the run and the exit status;
#                                 no graphical display is passed on, so the program uses the
#                                 terminal; set TMUX_STDIN or TMUX_STDOUT to a file's path to
#                                 redirect the program's standard input or output
#   tmux_keys KEY...              send keys by tmux names (Enter, Escape, F1, C-c, q, ...)
#   tmux_type TEXT                send TEXT literally, character by character
#   tmux_paste TEXT               paste TEXT as a terminal does (bracketed, when the program asks)
#   tmux_screen                   the pane's text, one line per row
#   tmux_text ROW COLUMN LENGTH   the text at ROW, COLUMN (both from 1), LENGTH characters long
#   tmux_wait_text ROW COLUMN TEXT [SECONDS]
#                                 wait (10 s by default) until TEXT stands at ROW, COLUMN; fails
#                                 the test if it never does
#   tmux_expect_text ROW COLUMN TEXT
#                                 fail the test unless TEXT stands there now
#   tmux_pid                      the process id of the program while it runs
#   tmux_wait_stopped [SECONDS]   wait (10 s) until the program has stopped (SIGTSTP)
#   tmux_resume                   bring a stopped program back to the foreground, as `fg` does
#   tmux_wait_exit [SECONDS]      wait (10 s) for the program to end; sets TMUX_EXIT_STATUS
#   tmux_expect_terminal_restored fail unless the terminal settings after the run equal those
#                                 before it, the main screen is shown again and the cursor is on
#   tmux_expect_end STATUS [TEXT] wait for the end, then fail unless it came with STATUS, the
#                                 terminal was restored and (when given) TEXT is on the screen
#   tmux_pane_flag NAME           a tmux pane format flag (alternate_on, cursor_flag, ...)
#   tmux_type_taken TEXT [SECONDS]
#                                 tmux_type TEXT, then wait (10 s) until the program has read it:
#                                 its count of bytes read has grown and its terminal holds no
#                                 unread input
#   tmux_type_trip UNIT MILES FUEL
#                                 from the title to the typed trip: a key, the unit key (g or l),
#                                 the miles and the fuel, each ended by Enter
#   tmux_quit_run                 from the quit prompt to the end: q, a key at the farewell; the
#                                 run must end with status 0 and the terminal restored
#   fail MESSAGE                  print MESSAGE and the screen, and end the test with status 1
#
# Every test gets its own tmux server (a private socket), so tests can run in parallel; the
# server and the temporary directory go when the test script exits.

set -u
export LC_ALL=C.UTF-8
# A missing tmux is a skip, or a failure under CI=true.
source "$(dirname "${BASH_SOURCE[0]}")/tool_lib.sh"

TMUX_SOCKET="tankora-e2e-$$-${RANDOM}"
TMUX_TARGET="main:0.0"
TMUX_STATE=""
TMUX_WORKDIR=""
TMUX_EXIT_STATUS=""

_tmux() { tmux -L "$TMUX_SOCKET" "$@"; }

tmux_cleanup() {
  _tmux kill-server >/dev/null 2>&1 || true
  if [[ -n "$TMUX_STATE" && -d "$TMUX_STATE" ]]; then rm -rf "$TMUX_STATE"; fi
}
trap tmux_cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [[ -n "$TMUX_STATE" ]]; then
    echo "---- screen ----" >&2
    tmux_screen >&2 || true
    echo "----------------" >&2
  fi
  exit 1
}

tmux_start() {
  [[ $# -ge 1 ]] || fail "tmux_start needs a program"
  command -v tmux >/dev/null || unavailable "tmux is not installed"
  [[ -x "$1" ]] || fail "no program at $1"
  TMUX_STATE="$(mktemp -d "${TMPDIR:-/tmp}/tankora-e2e.XXXXXX")"
  TMUX_WORKDIR="$TMUX_STATE/work"
  mkdir -p "$TMUX_WORKDIR"

  # No status line: the pane is the whole 80 x 25 window.
  printf 'set -g status off\nset -g remain-on-exit on\n' >"$TMUX_STATE/tmux.conf"

  local program
  program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  shift
  {
    echo '#!/usr/bin/env bash'
    printf 'cd %q || exit 99\n' "$TMUX_WORKDIR"
    echo 'unset DISPLAY WAYLAND_DISPLAY'
    echo 'echo "tankora-e2e shell"'
    printf 'stty -g >%q\n' "$TMUX_STATE/stty_before"
    # Job control, as in an interactive shell: the program runs as a foreground job of its own
    # process group, so that it can be stopped and brought back.
    echo 'set -m'
    # A subshell that execs the program, so that its process id is the program's and it runs
    # in the foreground with the pane as standard input.
    printf '( echo "$BASHPID" >%q; exec %q' "$TMUX_STATE/pid" "$program"
    for argument in "$@"; do printf ' %q' "$argument"; done
    if [[ -n "${TMUX_STDIN:-}" ]]; then printf ' <%q' "$(realpath "$TMUX_STDIN")"; fi
    if [[ -n "${TMUX_STDOUT:-}" ]]; then printf ' >%q' "$(realpath "$TMUX_STDOUT")"; fi
    echo ' )'
    echo 'status=$?'
    # Stopped (128 + SIGSTOP, SIGTSTP, SIGTTIN or SIGTTOU): wait for tmux_resume, then fg.
    echo 'while ((status >= 147 && status <= 150)); do'
    printf '  : >%q
' "$TMUX_STATE/stopped"
    printf '  while [[ ! -e %q ]]; do sleep 0.1; done
' "$TMUX_STATE/resume"
    printf '  rm -f %q %q
' "$TMUX_STATE/resume" "$TMUX_STATE/stopped"
    echo '  fg >/dev/null; status=$?'
    echo 'done'
    printf 'stty -g >%q\n' "$TMUX_STATE/stty_after"
    echo 'echo "tankora-e2e exited with $status"'
    printf 'echo "$status" >%q\n' "$TMUX_STATE/status"
    # Keep the pane alive so that the screen after the run can be read.
    echo 'while :; do sleep 1; done'
  } >"$TMUX_STATE/run.sh"

  _tmux -f "$TMUX_STATE/tmux.conf" new-session -d -s main -x 80 -y 25 \
    "bash $(printf %q "$TMUX_STATE/run.sh")" || fail "tmux could not start"
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -s "$TMUX_STATE/pid" ]] && return 0
    sleep 0.1
  done
  fail "the program did not start"
}

tmux_keys() { _tmux send-keys -t "$TMUX_TARGET" "$@"; }
tmux_type() { _tmux send-keys -t "$TMUX_TARGET" -l -- "$1"; }

tmux_paste() {
  _tmux set-buffer -b tankora-e2e -- "$1"
  _tmux paste-buffer -p -d -b tankora-e2e -t "$TMUX_TARGET"
}

tmux_screen() { _tmux capture-pane -p -t "$TMUX_TARGET"; }

tmux_text() {
  local row=$1 column=$2 length=$3 line
  line="$(tmux_screen | sed -n "${row}p")"
  # Rows are trimmed at their last non-blank character; pad them so columns always exist.
  line="$line$(printf '%*s' 80 '')"
  printf '%s' "${line:column-1:length}"
}

tmux_wait_text() {
  local row=$1 column=$2 text=$3 seconds=${4:-10} i
  for ((i = 0; i < seconds * 10; i++)); do
    [[ "$(tmux_text "$row" "$column" "${#text}")" == "$text" ]] && return 0
    sleep 0.1
  done
  fail "\"$text\" did not appear at row $row, column $column"
}

tmux_expect_text() {
  local row=$1 column=$2 text=$3 found
  found="$(tmux_text "$row" "$column" "${#text}")"
  [[ "$found" == "$text" ]] || fail "row $row, column $column shows \"$found\", not \"$text\""
}

tmux_pid() { cat "$TMUX_STATE/pid"; }

tmux_wait_stopped() {
  local seconds=${1:-10} i
  for ((i = 0; i < seconds * 10; i++)); do
    [[ -e "$TMUX_STATE/stopped" ]] && return 0
    sleep 0.1
  done
  fail "the program did not stop within $seconds s"
}

tmux_resume() { : >"$TMUX_STATE/resume"; }

tmux_wait_exit() {
  local seconds=${1:-10} i
  for ((i = 0; i < seconds * 10; i++)); do
    if [[ -s "$TMUX_STATE/status" ]]; then
      TMUX_EXIT_STATUS="$(cat "$TMUX_STATE/status")"
      return 0
    fi
    sleep 0.1
  done
  fail "the program did not end within $seconds s"
}

tmux_pane_flag() { _tmux display-message -p -t "$TMUX_TARGET" "#{$1}"; }

tmux_expect_terminal_restored() {
  [[ -s "$TMUX_STATE/stty_before" && -s "$TMUX_STATE/stty_after" ]] ||
    fail "the terminal settings were not recorded"
  [[ "$(cat "$TMUX_STATE/stty_before")" == "$(cat "$TMUX_STATE/stty_after")" ]] ||
    fail "terminal settings differ: $(cat "$TMUX_STATE/stty_before") before, $(cat "$TMUX_STATE/stty_after") after"
  [[ "$(tmux_pane_flag alternate_on)" == 0 ]] || fail "the alternate screen is still shown"
  [[ "$(tmux_pane_flag cursor_flag)" == 1 ]] || fail "the cursor is still hidden"
  # The shell's first line on the main screen is back.
  tmux_wait_text 1 1 "tankora-e2e shell" 2
}

tmux_type_taken() {
  local text=$1 seconds=${2:-10} pid before
  pid=$(tmux_pid)
  before=$(awk '$1 == "rchar:" {print $2}' "/proc/$pid/io")
  tmux_type "$text"
  python3 - "$(tmux_pane_flag pane_tty)" "/proc/$pid/io" "$before" "$seconds" <<'PY' ||
import fcntl, os, struct, sys, termios, time
tty, io, before, seconds = sys.argv[1], sys.argv[2], int(sys.argv[3]), float(sys.argv[4])
fd = os.open(tty, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
def read_bytes():
    with open(io) as f:
        return next(int(l.split()[1]) for l in f if l.startswith("rchar:"))
def unread():
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]
deadline = time.monotonic() + seconds
while read_bytes() <= before or unread() > 0:
    if time.monotonic() > deadline:
        sys.exit(1)
    time.sleep(0.01)
PY
    fail "the program did not read \"$text\" within $seconds s"
}

tmux_expect_end() {
  local status=$1 text=${2:-}
  tmux_wait_exit
  [[ "$TMUX_EXIT_STATUS" == "$status" ]] || fail "exit status $TMUX_EXIT_STATUS, not $status"
  tmux_expect_terminal_restored
  [[ -z $text ]] || tmux_screen | grep -qF -- "$text" || fail "no \"$text\" on the screen after the end"
}

tmux_type_trip() {
  local unit=$1 miles=$2 fuel=$3
  tmux_wait_text 5 32 "Tankora 4.4"
  tmux_keys Space
  tmux_wait_text 8 29 "Choose fuel units"
  tmux_keys "$unit"
  tmux_wait_text 12 25 "Miles done ? "
  tmux_type "$miles"
  tmux_keys Enter
  if [[ $unit == [gG] ]]; then
    tmux_wait_text 14 25 "Number of Gallons used? "
  else
    tmux_wait_text 14 25 "Number of litres used? "
  fi
  tmux_type "$fuel"
  tmux_keys Enter
}

# Ctrl-C at the miles prompt, once the choice of units is on the screen: "*Break*", then the
# key that ends the run, and the program's exit.
tmux_break_at_miles() {
  tmux_wait_text 8 29 "Choose fuel units"
  tmux_keys g
  tmux_wait_text 12 25 "Miles done ? "
  tmux_keys C-c
  tmux_wait_text 12 38 "*Break*"
  tmux_keys x
  tmux_wait_exit
}

tmux_quit_run() {
  tmux_wait_text 23 59 "(Q) to Quit."
  tmux_keys q
  tmux_wait_text 5 24 "Thanks for using Tankora 4.4"
  tmux_keys Space
  tmux_wait_exit
  [[ "$TMUX_EXIT_STATUS" == 0 ]] || fail "exit status $TMUX_EXIT_STATUS, not 0"
  tmux_expect_terminal_restored
}
