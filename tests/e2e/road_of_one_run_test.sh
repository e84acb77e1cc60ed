#!/usr/bin/env bash
# The road of one run in a fresh working directory, checked where it matters most: the results
# view's figure, record count and statistics, and the exact bytes appended to mileage.dat.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
program=$1

tmux_start "$program"
tmux_wait_text 5 32 "Tankora 4.4"
tmux_keys Space
tmux_wait_text 8 29 "Choose fuel units"
tmux_keys g
tmux_wait_text 12 25 "Miles done ? "
tmux_type "300"
tmux_keys Enter
tmux_wait_text 14 25 "Number of Gallons used? "
tmux_type "10"
tmux_keys Enter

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
tmux_keys q
tmux_wait_text 5 24 "Thanks for using Tankora 4.4"
tmux_keys Enter
tmux_wait_exit
[[ "$TMUX_EXIT_STATUS" == 0 ]] || fail "exit status $TMUX_EXIT_STATUS, not 0"
tmux_expect_terminal_restored

expected="$(printf '30,"%s"\r\n' "$(date +%m-%d-%Y)" | od -An -tx1)"
actual="$(od -An -tx1 <"$TMUX_WORKDIR/mileage.dat")"
[[ "$actual" == "$expected" ]] || fail "mileage.dat holds$actual, not$expected"
echo "ok"
