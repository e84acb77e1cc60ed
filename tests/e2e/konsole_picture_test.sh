#!/usr/bin/env bash
# The terminal's picture mode in konsole, end to end: konsole answers both the kitty graphics
# query and the sixel attribute, and the program takes kitty graphics; it runs under Xvfb and
# is typed at with xdotool (after a click, which gives it the focus); a screenshot of the
# terminal, reduced by the factors, must equal bit for bit the picture tankora_render draws for
# the same keys, with nothing but black around it.
#
# Arguments: the program, the build directory (which holds tankora_render).
set -uo pipefail

tankora=${1:?usage: konsole_picture_test.sh PROGRAM BUILD_DIR}
build=${2:?usage: konsole_picture_test.sh PROGRAM BUILD_DIR}
case "$tankora" in /*) ;; *) tankora="$PWD/$tankora" ;; esac
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
keep="$build/e2e-konsole-picture"

source "$(dirname "$0")/terminal_picture_lib.sh"
command -v konsole >/dev/null 2>&1 || unavailable "konsole is not installed"
# Asked by name, not through a pipe into grep -q, whose early end fails the pipe under pipefail.
[ -n "$(fc-list 'DejaVu Sans Mono' family 2>/dev/null)" ] || unavailable "DejaVu Sans Mono is not installed"

# A home of its own, so that nobody's settings change the geometry, and no session bus.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/home/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
# konsole names its window after what runs in it: found by its class instead.
find_window() { xdotool search --onlyvisible --class konsole 2>/dev/null | head -n 1; }
# konsole keeps a tool bar over the terminal and a frame around it: the screenshot is the cells
# alone, the rectangle of their size whose edges are black, as the program paints them.
take_shot() {
  xwd -silent -id "$window" >"$1.window" &&
    python3 "$pictures" cells "$1.window" "$cells_width" "$cells_height" "$1"
}
focus_window() {
  xdotool mousemove --window "$window" 100 100 click 1
  xdotool windowfocus --sync "$window"
}

xvfb_start
picture_road kitty 1 2 konsole \
  konsole --nofork --hide-menubar --hide-tabbar -p TerminalMargin=0 -p ScrollBarPosition=2 \
    -e python3 "$RUN_PROGRAM" NOTES "$tankora" --display=picture
finish
