#!/usr/bin/env bash
# The terminal's picture mode by kitty graphics, end to end: the real program runs in kitty
# under Xvfb (OpenGL in software) and is typed at with xdotool; a screenshot of the terminal,
# reduced by the factors, must equal bit for bit the picture tankora_render draws for the same
# keys.
#
# 80 x 25 cells of 22 x 45 pixels hold the window's 2 x 5; kitty places the image to the pixel,
# so the picture is centred exactly, partly within its first cell.
#
# Arguments: the program, the build directory (which holds tankora_render).
set -uo pipefail

tankora=${1:?usage: kitty_graphics_test.sh PROGRAM BUILD_DIR}
build=${2:?usage: kitty_graphics_test.sh PROGRAM BUILD_DIR}
case "$tankora" in /*) ;; *) tankora="$PWD/$tankora" ;; esac
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
keep="$build/e2e-kitty-graphics"

source "$(dirname "$0")/terminal_picture_lib.sh"
command -v kitty >/dev/null 2>&1 || unavailable "kitty is not installed"
# Asked by name, not through a pipe into grep -q, whose early end fails the pipe under pipefail.
[ -n "$(fc-list 'DejaVu Sans Mono' family 2>/dev/null)" ] || unavailable "DejaVu Sans Mono is not installed"

# A configuration of its own, so that nobody's settings change the geometry: no padding, the
# cells from the window's top left, no decorations, nothing that flashes or blinks.
mkdir -p "$work/kitty"
cat >"$work/kitty/kitty.conf" <<'CONF'
font_family DejaVu Sans Mono
font_size 28
window_padding_width 0
placement_strategy top-left
hide_window_decorations yes
remember_window_size no
initial_window_width 80c
initial_window_height 25c
enable_audio_bell no
visual_bell_duration 0
cursor_blink_interval 0
confirm_os_window_close 0
update_check_interval 0
background #000000
foreground #ffffff
CONF
export KITTY_CONFIG_DIRECTORY="$work/kitty"
# kitty needs OpenGL 3.3, which Xvfb has only in software.
export LIBGL_ALWAYS_SOFTWARE=1

xvfb_start
picture_road kitty 2 5 tankora-kitty \
  kitty --config "$work/kitty/kitty.conf" -T tankora-kitty \
    python3 "$RUN_PROGRAM" NOTES "$tankora" --display=picture
finish
