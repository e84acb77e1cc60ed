#!/usr/bin/env bash
# The terminal's picture mode by sixel in mlterm, end to end: the real program runs in mlterm
# (its own white background, its default font) under Xvfb and is typed at with xdotool; a
# screenshot, reduced by the factors, must equal bit for bit the picture tankora_render draws for
# the same keys, with nothing but black around it.
#
# mlterm keeps images by cells and fills the part of a cell an image does not reach with the
# current background colour: a stray band shows here wherever an image stops short of a cell's
# edge. 100 x 40 cells of 10 x 19 hold 1 x 2, cell-aligned in the rows above the last.
#
# Arguments: the program, the build directory (which holds tankora_render).
set -uo pipefail

tankora=${1:?usage: mlterm_sixel_test.sh PROGRAM BUILD_DIR}
build=${2:?usage: mlterm_sixel_test.sh PROGRAM BUILD_DIR}
case "$tankora" in /*) ;; *) tankora="$PWD/$tankora" ;; esac
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
keep="$build/e2e-mlterm-sixel"

source "$(dirname "$0")/terminal_picture_lib.sh"
command -v mlterm >/dev/null 2>&1 || unavailable "mlterm is not installed"

xvfb_start
# No scroll bar, no inner border: the window is the text area.
picture_road sixel 1 2 tankora-mlterm \
  mlterm -g 100x40 -O none --border=0 -7 none -T tankora-mlterm \
    -e python3 "$RUN_PROGRAM" NOTES "$tankora" --display=picture
finish
