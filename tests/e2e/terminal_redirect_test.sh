#!/usr/bin/env bash
# Standard input and output redirected: the picture and the key waits stay on the terminal,
# while the numbers of the trip entry come from standard input (carriage returns end them). In
# the terminal anything that is not the terminal counts as redirected, /dev/null too: it is how
# a script says "no input", and an error then ends the run at once, without the key wait.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
program=$1

inputs="$(mktemp)"
output="$(mktemp)"
trap 'rm -f "$inputs" "$output"; tmux_cleanup' EXIT
printf '300\r10\r' >"$inputs"

TMUX_STDIN="$inputs" TMUX_STDOUT="$output" tmux_start "$program"
tmux_wait_text 5 32 "Tankora 4.4"
tmux_keys Enter
tmux_wait_text 8 29 "Choose fuel units"
tmux_keys g
# Both numbers are read from standard input without a key typed.
tmux_quit_run
[[ ! -s "$output" ]] || fail "the display went to standard output: $(head -c 80 "$output" | od -c | head -3)"
grep -q '^30,' "$TMUX_WORKDIR/mileage.dat" || fail "the log does not hold the figure 30: $(cat "$TMUX_WORKDIR/mileage.dat")"
tmux_cleanup

# No input: the first number meets the end at once, and the report ends the run without a key.
TMUX_STDIN=/dev/null tmux_start "$program"
printf '30,"01-05-1999"\r\n' >"$TMUX_WORKDIR/mileage.dat"
cp "$TMUX_WORKDIR/mileage.dat" "$inputs"
tmux_wait_text 5 32 "Tankora 4.4"
tmux_keys Enter
tmux_wait_text 8 29 "Choose fuel units"
tmux_keys g
tmux_expect_end 1 "Input past end of file in module TANKORA  at address 1000:0041"
cmp -s "$inputs" "$TMUX_WORKDIR/mileage.dat" || fail "the log changed: $(od -c "$TMUX_WORKDIR/mileage.dat" | head -3)"
tmux_cleanup

# Output to /dev/null, the numbers typed: an error report (a directory where the log should be)
# ends the run without the key wait.
TMUX_STDOUT=/dev/null tmux_start "$program"
mkdir "$TMUX_WORKDIR/mileage.dat"
tmux_type_trip g 300 10
tmux_expect_end 1 "Path/File access error in module TANKORA  at address 1000:0050"
echo "ok"
