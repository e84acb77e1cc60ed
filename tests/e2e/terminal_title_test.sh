#!/usr/bin/env bash
# The whole road of one run in a real terminal: the title view and its texts, the unit choice,
# the trip entry, the results with the quit prompt, the farewell view and its credits, the end
# with status 0 and the terminal given back as it was.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
program=$1

tmux_start "$program"

tmux_wait_text 5 32 "Tankora 4.4"
[[ "$(tmux_pane_flag alternate_on)" == 1 ]] || fail "the program does not use the alternate screen"
tmux_expect_text 10 8 "Tankora was written to help keep track of the mileage performance"
tmux_expect_text 11 8 "of your car.  Tankora asks for the number of miles done and the"
tmux_expect_text 12 8 "amount of fuel used.  The number of miles per gallon is then"
tmux_expect_text 13 8 "calculated, and the recent performance is then displayed as a"
tmux_expect_text 14 8 "graph, with general statistics."
tmux_expect_text 16 8 "Tankora is a simple and easy to use program for those who need to"
tmux_expect_text 17 8 "keep track of their mileage."
tmux_expect_text 21 8 "Press any key..."
# Column 31 holds a blank: the title stands alone in its cells.
tmux_expect_text 5 31 " Tankora 4.4 "

# Any key, even one without a character, leaves the title.
tmux_keys F1
tmux_wait_text 8 29 "Choose fuel units"
tmux_expect_text 12 25 "(G)allons"
tmux_expect_text 13 25 "(L)itres"
tmux_keys x
tmux_wait_text 8 29 "Choose fuel units"
tmux_keys g

tmux_wait_text 8 29 "Enter Mileage Variables"
tmux_wait_text 12 25 "Miles done ? "
tmux_type "300"
tmux_wait_text 12 38 "300"
tmux_keys Enter
tmux_wait_text 14 25 "Number of Gallons used? "
tmux_type "10"
tmux_keys Enter

tmux_wait_text 21 59 "Press"
tmux_expect_text 23 59 "(Q) to Quit."
tmux_type_taken a
tmux_expect_text 21 59 "Press"
tmux_keys q

tmux_wait_text 5 24 "Thanks for using Tankora 4.4"
tmux_expect_text 13 11 "The program is a nice little utility to keep track of your"
tmux_expect_text 14 11 "car's performance."
for row in 10 11 13 14 16 17 18 19 21; do
  text="$(tmux_text "$row" 10 2)"
  [[ "${text:0:1}" == " " && "${text:1:1}" != " " ]] ||
    fail "the credit line on row $row does not start at column 11"
done

tmux_keys Space
tmux_wait_exit
[[ "$TMUX_EXIT_STATUS" == 0 ]] || fail "exit status $TMUX_EXIT_STATUS, not 0"
tmux_expect_terminal_restored

# The run appended exactly one record.
[[ "$(wc -l <"$TMUX_WORKDIR/mileage.dat")" -eq 1 ]] || fail "mileage.dat does not hold one record"
echo "ok"
