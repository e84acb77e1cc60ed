#!/usr/bin/env bash
# The unit choice and the trip entry in a real terminal: another key redraws the choice, each
# unit leads to its fuel prompt with typing at its column, and a zero is asked again in place.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
program=$1

for unit in g l; do
  tmux_start "$program"
  tmux_wait_text 5 32 "Tankora 4.4"
  tmux_keys Space
  tmux_wait_text 8 29 "Choose fuel units"
  tmux_keys x
  tmux_wait_text 12 25 "(G)allons"
  tmux_expect_text 13 25 "(L)itres"
  tmux_keys "$unit"
  tmux_wait_text 8 29 "Enter Mileage Variables"

  # Zero miles: the prompt comes again at row 12, column 25, and typing starts at column 38.
  tmux_wait_text 12 25 "Miles done ? "
  tmux_type "0"
  tmux_keys Enter
  tmux_wait_text 12 25 "Miles done ? "
  tmux_type "300"
  tmux_wait_text 12 38 "300"
  tmux_keys Enter

  if [[ $unit == g ]]; then
    prompt="Number of Gallons used? " column=49
  else
    prompt="Number of litres used? " column=48
  fi
  tmux_wait_text 14 25 "$prompt"
  tmux_type "0"
  tmux_wait_text 14 "$column" "0"
  tmux_keys Enter
  tmux_wait_text 14 25 "$prompt"
  tmux_type "45"
  tmux_wait_text 14 "$column" "45"
  tmux_keys Enter
  tmux_wait_text 23 59 "(Q) to Quit."
  if [[ $unit == g ]]; then
    tmux_expect_text 23 4 " 6.67"
  else
    tmux_expect_text 23 4 "25.24"
  fi
  tmux_quit_run
  if [[ $unit == l ]]; then
    grep -q '^25.23608,"' "$TMUX_WORKDIR/mileage.dat" || fail "the litres figure was not logged as 25.23608"
  fi
  tmux_cleanup
done
echo "ok"
