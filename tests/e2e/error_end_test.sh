#!/usr/bin/env bash
# Ends other than the normal one, in a real terminal: an error report with its key wait, and
# redirected standard input, which reads the numbers and ends without a key wait. The terminal
# is given back as it was every time.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
program=$1

# A directory where the log should be: the append fails after the results panel is drawn.
tmux_start "$program"
mkdir "$TMUX_WORKDIR/mileage.dat"
tmux_type_trip g 300 10
tmux_wait_text 8 1 "Path/File access error in module TANKORA  at address 1000:0050"
tmux_expect_text 10 1 "Hit any key to return to system"
tmux_keys x
tmux_expect_end 1
tmux_cleanup

# A program started with its standard input redirected, through a small wrapper script.
wrappers="$(mktemp -d)"
trap 'tmux_cleanup; rm -rf "$wrappers"' EXIT
redirected() {
  printf '#!/usr/bin/env bash\n%s\n' "$1" >"$wrappers/$2"
  chmod +x "$wrappers/$2"
  echo "$wrappers/$2"
}

# Standard input redirected: the numbers come from it, the keys from the terminal.
tmux_start "$(redirected "printf '300\\r10\\r' | exec $(printf %q "$(realpath "$program")")" piped)"
tmux_wait_text 5 32 "Tankora 4.4"
tmux_keys Space
tmux_wait_text 8 29 "Choose fuel units"
tmux_keys g
tmux_wait_text 23 59 "(Q) to Quit."
tmux_expect_text 23 4 "30.00"
tmux_quit_run
tmux_cleanup

# Its end ends the program with the report and no key wait: an empty file.
: >"$wrappers/empty.txt"
tmux_start "$(redirected "exec $(printf %q "$(realpath "$program")") <$(printf %q "$wrappers/empty.txt")" empty)"
tmux_wait_text 5 32 "Tankora 4.4"
tmux_keys Space
tmux_wait_text 8 29 "Choose fuel units"
tmux_keys g
tmux_expect_end 1 "Input past end of file in module TANKORA  at address 1000:0041"
tmux_cleanup

# No log, and no file may grow (a full disk): the first record cannot be written, and the file
# the run created for it goes again.
tmux_start "$(redirected "ulimit -f 0; exec $(printf %q "$(realpath "$program")")" no_room)"
tmux_type_trip g 300 10
tmux_wait_text 8 1 "Disk full in module TANKORA  at address 1000:0050"
tmux_expect_text 10 1 "Hit any key to return to system"
tmux_keys x
tmux_expect_end 1 "tankora: $TMUX_WORKDIR/mileage.dat: File too large"
[[ ! -e "$TMUX_WORKDIR/mileage.dat" ]] || fail "the failed first append left mileage.dat behind"
echo "ok"
