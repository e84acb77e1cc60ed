#!/usr/bin/env bash
# The terminal's picture mode by sixel, end to end: the real program runs in xterm as a VT340
# under Xvfb and is typed at with xdotool; a screenshot of the terminal, reduced by the factors,
# must equal bit for bit the picture tankora_render draws for the same keys.
#
# xterm as shipped draws sixel images of at most 1000 x 1000 pixels, and says so only when asked
# for the maximum, so the picture stands 1 x 2, cell-aligned in the rows above the last: in
# 80 x 25 cells of 12 x 24 (DejaVu Sans Mono 14), in 220 x 80 cells of its default font (1320 x
# 1040 pixels, where 2 x 5 would fit but for the limit), and maximised on a 1920 x 1080 screen.
# Maximised with the limit raised to 1920 x 1080 (maxGraphicSize), it stands at the largest
# factors that fit the window, 2 x 5 (1280 x 1000).
#
# Arguments: the program, the build directory (which holds tankora_render).
set -uo pipefail

tankora=${1:?usage: xterm_sixel_test.sh PROGRAM BUILD_DIR}
build=${2:?usage: xterm_sixel_test.sh PROGRAM BUILD_DIR}
case "$tankora" in /*) ;; *) tankora="$PWD/$tankora" ;; esac
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
keep="$build/e2e-xterm-sixel"

source "$(dirname "$0")/terminal_picture_lib.sh"
command -v xterm >/dev/null 2>&1 || unavailable "xterm is not installed"
# Asked by name, not through a pipe into grep -q, whose early end fails the pipe under pipefail.
[ -n "$(fc-list 'DejaVu Sans Mono' family 2>/dev/null)" ] || unavailable "DejaVu Sans Mono is not installed"

xvfb_start
# No border, no scroll bar: the window is the text area.
picture_road sixel 1 2 tankora-xterm \
  xterm -ti vt340 -fa 'DejaVu Sans Mono' -fs 14 -geometry 80x25 -b 0 -bw 0 +sb \
    -T tankora-xterm -e python3 "$RUN_PROGRAM" NOTES "$tankora" --display=picture
picture_road sixel 1 2 tankora-xterm-large \
  xterm -ti vt340 -geometry 220x80 -b 0 -bw 0 +sb \
    -T tankora-xterm-large -e python3 "$RUN_PROGRAM" NOTES "$tankora" --display=picture

xvfb_stop
xvfb_start 1920x1080
picture_road sixel 1 2 tankora-xterm-maximised \
  xterm -ti vt340 -maximized -b 0 -bw 0 +sb \
    -T tankora-xterm-maximised -e python3 "$RUN_PROGRAM" NOTES "$tankora" --display=picture
picture_road sixel 2 5 tankora-xterm-raised \
  xterm -ti vt340 -maximized -b 0 -bw 0 +sb -xrm 'XTerm*maxGraphicSize: 1920x1080' \
    -T tankora-xterm-raised -e python3 "$RUN_PROGRAM" NOTES "$tankora" --display=picture
finish
