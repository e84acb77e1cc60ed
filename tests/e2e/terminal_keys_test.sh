#!/usr/bin/env bash
# Keys through a real terminal: Ctrl-Z and Ctrl-S are keys, not job control or flow control; a
# lone Esc is told from the start of a sequence; editing keys and a bracketed paste reach the
# line editor; Ctrl-C during an entry is the break end, which still gives the terminal back.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
program=$1

tmux_start "$program"
tmux_wait_text 5 32 "Tankora 4.4"

# Ctrl-Z dismisses the title instead of stopping the program.
tmux_keys C-z
tmux_wait_text 8 29 "Choose fuel units"
# Ctrl-S is an unrecognised key here; with flow control on, the terminal would take it and stop
# the output, and nothing after it would be shown: the next view appearing is the sign.
tmux_keys C-s
tmux_keys g
tmux_wait_text 8 29 "Enter Mileage Variables"
tmux_wait_text 12 25 "Miles done ? "

# Esc clears the line; Left and Insert edit it: "30", Left, Insert, "0" is "300".
tmux_type "12"
tmux_wait_text 12 38 "12"
tmux_keys Escape
# The line is gone; the cursor mark, an inverted blank, shows as a full block at its start.
tmux_wait_text 12 38 "█ "
tmux_type "30"
tmux_keys Left IC
tmux_type "0"
tmux_wait_text 12 38 "300"
tmux_keys Enter
tmux_wait_text 14 25 "Number of Gallons used? "

# A paste is typed text; Ctrl-C then ends the run with "*Break*" right after it.
tmux_paste "7"
tmux_wait_text 14 49 "7"
tmux_keys C-c
tmux_wait_text 14 50 "*Break*"
tmux_wait_text 15 1 "Hit any key to return to system"
tmux_keys x
# The exit status after a break is the end sequence's to choose and is tested there.
tmux_wait_exit
tmux_expect_terminal_restored
[[ ! -e "$TMUX_WORKDIR/mileage.dat" ]] || fail "a run broken off in the entry wrote the log"
echo "ok"
