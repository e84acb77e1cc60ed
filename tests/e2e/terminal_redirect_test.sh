#!/usr/bin/env bash
# Standard input and output redirected: the picture and the key waits stay on the terminal,
# while the numbers of the trip entry come from standard input (carriage returns end them).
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
echo "ok"
