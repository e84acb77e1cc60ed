# Helpers for the end-to-end tests of hostile hosts, on top of tmux_lib.sh. Source this file
# (after tmux_lib.sh and tool_lib.sh), then:
#
#   hostile_start SETUP PROGRAM [ARGS...]
#                       run PROGRAM in tmux as tmux_start does, with standard error written to
#                       $HOSTILE_STDERR and no core files (crash signals are among the cases),
#                       after the shell commands SETUP (a ulimit, a cd, exported variables)
#   hostile_stderr      what the program wrote to standard error
#   expect_stderr_line TEXT
#                       fail unless standard error has a line that is exactly TEXT
#   log_lines           the number of lines in the run's mileage.dat (0 when there is none)
#   wait_screen_has TEXT [SECONDS]
#                       wait (10 s by default) until TEXT stands anywhere on the screen
#
# $HOSTILE_DIR is a temporary directory that every user can reach, removed at the end, when the
# commands in $HOSTILE_ON_EXIT run as well (a server the test started, say).

HOSTILE_DIR="$(mktemp -d "${TMPDIR:-/tmp}/tankora-hostile.XXXXXX")"
chmod 755 "$HOSTILE_DIR"
HOSTILE_STDERR="$HOSTILE_DIR/stderr"
HOSTILE_ON_EXIT=""
trap 'eval "$HOSTILE_ON_EXIT"; tmux_cleanup; rm -rf "$HOSTILE_DIR"' EXIT

hostile_start() {
  local setup=$1 program
  shift
  # The run starts in its own working directory: a path must be absolute.
  if [[ $1 == */* ]]; then
    program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
  else
    program="$(command -v "$1")"
  fi
  shift
  : >"$HOSTILE_STDERR"
  chmod 666 "$HOSTILE_STDERR"
  # bash -c SCRIPT NAME ARGS: the stderr file is $0 and the program with its arguments "$@";
  # the last exec keeps the process id the program's.
  tmux_start "$(command -v bash)" -c "ulimit -c 0
exec 2>\"\$0\"
$setup
exec \"\$@\"" "$HOSTILE_STDERR" "$program" "$@"
}

hostile_stderr() { cat "$HOSTILE_STDERR"; }

expect_stderr_line() {
  grep -qxF -- "$1" "$HOSTILE_STDERR" ||
    fail "standard error has no line \"$1\"; it has:
$(cat "$HOSTILE_STDERR")"
}

log_lines() {
  if [[ -e "$TMUX_WORKDIR/mileage.dat" ]]; then
    tr -cd '\n' <"$TMUX_WORKDIR/mileage.dat" | wc -c
  else
    echo 0
  fi
}

wait_screen_has() {
  local text=$1 seconds=${2:-10} i
  for ((i = 0; i < seconds * 10; i++)); do
    tmux_screen | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  fail "\"$text\" did not appear on the screen within $seconds s"
}
