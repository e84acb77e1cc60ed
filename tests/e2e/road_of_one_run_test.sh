#!/usr/bin/env bash
# The road of one run in a fresh working directory, checked where it matters most: the results
# view's figure, record count and statistics, and the exact bytes appended to mileage.dat.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
program=$1

tmux_start "$program"
tmux_type_trip g 300 10

tmux_wait_text 23 59 "(Q) to Quit."
tmux_expect_text 4 28 "Graph"
tmux_expect_text 4 63 "Statistics"
tmux_expect_text 6 5 "MPG"
tmux_expect_text 23 4 "30.00"
tmux_expect_text 23 33 "Number of records    1"
tmux_expect_text 6 59 "Miles per Gallon"
tmux_expect_text 7 69 "=30.00"
tmux_expect_text 9 59 "Average   =30.00"
tmux_expect_text 10 59 "Max       =30.00"
tmux_expect_text 11 59 "Min       =30.00"
tmux_expect_text 14 69 "= 7.92"
tmux_expect_text 16 69 "=48.30"
tmux_expect_text 18 69 "=12.74"
tmux_quit_run

expected="$(printf '30,"%s"\r\n' "$(date +%m-%d-%Y)" | od -An -tx1)"
actual="$(od -An -tx1 <"$TMUX_WORKDIR/mileage.dat")"
[[ "$actual" == "$expected" ]] || fail "mileage.dat holds$actual, not$expected"
echo "ok"
