#!/usr/bin/env bash
# A terminal resized while the program runs re-chooses the picture's factors and draws it anew:
# xterm as a VT340 with cells of 8 x 15 (DejaVu Sans Mono 9) shows the results at 1 x 1 in
# 80 x 25 cells, is grown to 220 x 80 (1760 x 1200 pixels, where xterm's sixel limit of
# 1000 x 1000 allows 1 x 2) and shrunk back; after each change the screenshot, reduced by the
# newly chosen factors, must equal the surface bit for bit, with nothing but black around it.
#
# Arguments: the program, the build directory (which holds tankora_render).
set -uo pipefail

tankora=${1:?usage: xterm_resize_test.sh PROGRAM BUILD_DIR}
build=${2:?usage: xterm_resize_test.sh PROGRAM BUILD_DIR}
case "$tankora" in /*) ;; *) tankora="$PWD/$tankora" ;; esac
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
keep="$build/e2e-xterm-resize"

source "$(dirname "$0")/terminal_picture_lib.sh"
command -v xterm >/dev/null 2>&1 || unavailable "xterm is not installed"
# Asked by name, not through a pipe into grep -q, whose early end fails the pipe under pipefail.
[ -n "$(fc-list 'DejaVu Sans Mono' family 2>/dev/null)" ] || unavailable "DejaVu Sans Mono is not installed"

# Resizes the terminal to COLUMNS x ROWS cells and waits until the window has that size; the
# size the program is told then is that many cells of the same pixels.
resize_to() {
  local columns=$1 rows=$2 cw=$((term_width / term_columns)) ch=$((term_height / term_rows))
  xdotool windowsize --usehints --sync "$window" "$columns" "$rows"
  term_columns=$columns term_rows=$rows
  term_width=$((columns * cw)) term_height=$((rows * ch))
}

xvfb_start
LOG_LINES=40
if terminal_start tankora-xterm-resize \
     xterm -ti vt340 -fa 'DejaVu Sans Mono' -fs 9 -geometry 80x25 -b 0 -bw 0 +sb \
       -T tankora-xterm-resize -e python3 "$RUN_PROGRAM" NOTES "$tankora" --display=picture; then
  results=(text:a text:g text:330 enter text:12 enter)
  expect_place sixel 1 1
  expect_picture title
  press a g
  type_text 330
  press Return
  type_text 12
  press Return
  expect_picture results-80x25 "${results[@]}"
  resize_to 220 80
  expect_place sixel 1 2
  expect_picture results-220x80 "${results[@]}"
  resize_to 80 25
  expect_place sixel 1 1
  expect_picture results-80x25-again "${results[@]}"
  press q space
  expect_exit 0
  [ "$(lines_of_log)" = 41 ] || fail "the run left $(lines_of_log) lines in mileage.dat"
fi
finish
