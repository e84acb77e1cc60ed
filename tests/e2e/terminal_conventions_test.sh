#!/usr/bin/env bash
# Terminal conventions: a terminal that cannot place the cursor (TERM=dumb) ends the run at once
# with one line on standard error and status 1; in a locale whose character set is not UTF-8 the
# screen goes out as ASCII, its frames and shading in the DEC line-drawing set.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
program=$1

tmux_start /usr/bin/env TERM=dumb "$program"
tmux_wait_exit
[[ "$TMUX_EXIT_STATUS" == 1 ]] || fail "TERM=dumb ends with status $TMUX_EXIT_STATUS, not 1"
# The pane: the shell's first line, the program's one line, the shell's report of the end.
expected="tankora-e2e shell
tankora: the terminal (TERM=dumb) cannot place the cursor; use one that can
tankora-e2e exited with 1"
[[ "$(tmux_screen | sed '/^$/d')" == "$expected" ]] || fail "TERM=dumb does not end with its one line"
[[ "$(tmux_pane_flag alternate_on)" == 0 ]] || fail "TERM=dumb took the screen over"
tmux_expect_terminal_restored
echo "ok: TERM=dumb ends with one line and status 1"
tmux_cleanup

TMUX_SOCKET="tankora-e2e-$$-${RANDOM}-c"
tmux_start /usr/bin/env LC_ALL=C "$program" --display=cells
tmux_wait_text 5 32 "Tankora 4.4"
# tmux marks the cells it drew from the line-drawing set with SO ... SI in an escaped capture:
# the frame's top left corner and its line (l q), the shadow's shade (a), text as text.
escaped="$(_tmux capture-pane -e -p -t "$TMUX_TARGET")"
row3="$(sed -n 3p <<<"$escaped")"
row2="$(sed -n 2p <<<"$escaped")"
[[ "$row3" == *$'\016'lqqq* ]] || fail "the frame is not drawn in the line-drawing set: $(cat -v <<<"$row3")"
[[ "$row2" == *$'\016'aaaa* ]] || fail "the shadow is not the line-drawing set's shade: $(cat -v <<<"$row2")"
tmux_screen | grep -q '[^ -~]' && fail "a cell holds something other than ASCII"
tmux_type_trip g 300 10
tmux_wait_text 23 59 "(Q) to Quit."
tmux_quit_run
echo "ok: outside a UTF-8 locale the screen is ASCII with DEC line drawing"
