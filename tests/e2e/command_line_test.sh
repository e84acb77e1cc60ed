#!/usr/bin/env bash
# The command line of the real program: -h and -V are --help and --version; an argument it does
# not take is named in the usage error, and --serve with an address it does not take or another
# argument is refused; the text of --help or --version that cannot be written
# (a full disk) is an error with status 1 and the reason, never status 0 with the text lost; a
# display asked for by name that cannot be had is one line on standard error and status 1,
# without the report line of a run.
#
# Arguments: the program, the build directory.
set -uo pipefail

program=${1:?usage: command_line_test.sh PROGRAM BUILD_DIR}
source "$(dirname "$0")/tool_lib.sh"
[ -x "$program" ] || unavailable "$program is not built"
program=$(realpath "$program")

work=$(mktemp -d "${TMPDIR:-/tmp}/tankora-command-line.XXXXXX")
trap 'rm -rf "$work"' EXIT
usage='usage: tankora [--display=auto|window|picture|cells] [-h|--help] [-V|--version] | --serve[=ADDRESS:PORT]'

# Runs the program with no desktop and no terminal (a new session, standard input from
# /dev/null), in the work folder; sets status, out and err.
run() {
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY setsid "$program" "$@" \
     </dev/null >"$work/out" 2>"$work/err")
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# check ARGUMENT STATUS OUTPUT ERROR: the run with the one argument ends with STATUS, the first
# line of standard output is OUTPUT and standard error is ERROR.
check() {
  run "$1"
  [ "$status" -eq "$2" ] || fail "$1: status $status, not $2"
  [ "$(head -n 1 <<<"$out")" == "$3" ] || fail "$1: standard output is \"$out\""
  [ "$err" == "$4" ] || fail "$1: standard error is \"$err\", not \"$4\""
}
check -h 0 "$usage" ""
check --help 0 "$usage" ""
check -V 0 "Tankora 4.4" ""
check --version 0 "Tankora 4.4" ""
check --bogus 2 "" "tankora: unknown argument \"--bogus\"
$usage"
check --display=tty 2 "" "tankora: \"--display=tty\": the display is one of auto, window, picture, cells
$usage"
check --display=window 1 "" "tankora: no window: no desktop display is named"
check --display=cells 1 "" "tankora: no terminal: /dev/tty: No such device or address"
# --serve takes one numeric address and nothing else; the server reads the address itself.
check --serve= 2 "" "tankora: \"--serve=\": the address is missing after \"=\"
$usage"
check --serve=localhost:8040 2 "" "tankora: --serve: the address is an IPv4 address such as 192.168.1.20 or an IPv6 address in brackets such as [::1]"
run --serve --display=cells
[ "$status" -eq 2 ] && [ "$err" == "tankora: \"--display=cells\": --serve takes no other argument
$usage" ] || fail "--serve with another argument: status $status, standard error \"$err\""
# The help ends by naming the manual page.
run --help
[ "$(tail -n 1 <<<"$out")" == "The manual page tells more: man tankora" ] ||
  fail "--help does not end by naming the manual page: $(tail -n 1 <<<"$out")"
# An argument's control bytes never reach the terminal as they are.
run "$(printf 'x\033]0;t\007')"
[ "$err" == "tankora: unknown argument \"x\\x1b]0;t\\x07\"
$usage" ] || fail "a control sequence in an argument is not shown escaped: $(cat -v "$work/err")"
# Neither run started the program: no log.
[ ! -e "$work/mileage.dat" ] || fail "a command-line answer wrote mileage.dat"

# A text that cannot be written out is an error.
if [ -w /dev/full ]; then
  for option in -h --help -V --version; do
    "$program" "$option" >/dev/full 2>"$work/err"
    status=$?
    [ "$status" -eq 1 ] || fail "$option >/dev/full: status $status, not 1"
    [ "$(cat "$work/err")" == "tankora: standard output: No space left on device" ] ||
      fail "$option >/dev/full: standard error is \"$(cat "$work/err")\""
  done
else
  unavailable "/dev/full is missing"
fi

end_checks "ok"
