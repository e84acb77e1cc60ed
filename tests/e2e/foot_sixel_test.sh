#!/usr/bin/env bash
# The terminal's picture mode by sixel in foot, a Wayland terminal, end to end: foot runs under a
# headless compositor drawn in software, as an ordinary user (as root the test runs it as
# nobody); grim takes the screenshots, which, reduced by the factors, must equal bit for bit the
# picture tankora_render draws for the same keys. A virtual keyboard (wtype) loses keys there,
# so the keys go through pty_relay.py, which runs the program on a pseudo-terminal of its own
# inside foot and types into it what the test writes to a pipe; the terminal's answers pass
# through it unchanged.
#
# foot draws sixel images as large as its window, in 8 x 17 cells of DejaVu Sans Mono 10. Under
# cage, whose headless output is 1280 x 720, its 159 x 40 cells hold 1 x 2; under sway with an
# output of 1920 x 1080, its 239 x 63 cells hold 2 x 5, and at 3840 x 2160 its 479 x 126 cells
# 4 x 10; all cell-aligned in the rows above the last.
#
# Arguments: the program, the build directory (which holds tankora_render).
set -uo pipefail

tankora=${1:?usage: foot_sixel_test.sh PROGRAM BUILD_DIR}
build=${2:?usage: foot_sixel_test.sh PROGRAM BUILD_DIR}
case "$tankora" in /*) ;; *) tankora="$PWD/$tankora" ;; esac
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
keep="$build/e2e-foot-sixel"

source "$(dirname "$0")/terminal_picture_lib.sh"
for tool in cage sway swaymsg foot grim Xwayland setpriv; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is not installed"
done
# Asked by name, not through a pipe into grep -q, whose early end fails the pipe under pipefail.
[ -n "$(fc-list 'DejaVu Sans Mono' family 2>/dev/null)" ] || unavailable "DejaVu Sans Mono is not installed"

# The user the compositor and foot run as, and what it may reach: the program and the script
# that records the run copied where it can read them, the runs' directories its own, the
# compositor's runtime directory.
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
chmod 755 "$work"
mkdir -p "$work/bin" "$work/runtime"
cp "$tankora" "$RUN_PROGRAM" "$here/pty_relay.py" "$work/bin/"
chmod 755 "$work/bin" "$work/bin/"*
[ "$(id -u)" = 0 ] && chown 65534:65534 "$work/runtime"
chmod 700 "$work/runtime"
cat >"$work/foot.ini" <<'INI'
[main]
font=DejaVu Sans Mono:size=10
[bell]
urgent=no
notify=no
INI
keys="$work/keys"
mkfifo -m 666 "$keys"
user_env=(env -i HOME="$work/runtime" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$work/runtime"
          LANG=C.UTF-8)
# The compositor's configuration: the run in foot, nothing around it; the compositor ends with
# foot.
write_sway_config() {
  cat >"$work/sway.conf" <<CONF
output * resolution $output bg #000000 solid_color
default_border none
exec sh -c "foot -c $work/foot.ini /usr/bin/python3 $work/bin/terminal_run_recorded.py --settle \
  $1 /usr/bin/python3 $work/bin/pty_relay.py $keys $work/bin/tankora --display=picture; \
  swaymsg exit"
CONF
  chmod 644 "$work/foot.ini" "$work/sway.conf"
}

prepare_run() {
  [ "$(id -u)" = 0 ] && chown -R 65534:65534 "$run_dir" "$notes"
  write_sway_config "$notes"
}
wayland() { "${as_user[@]}" "${user_env[@]}" WAYLAND_DISPLAY="$window" "$@"; }
find_window() {
  local socket
  socket=$(cd "$work/runtime" && ls wayland-* 2>/dev/null | grep -v lock | head -n 1)
  [ -n "$socket" ] && echo "$socket"
}
focus_window() { :; }
# Only the cells: foot keeps a margin of two pixels (its default padding) in its own background.
take_shot() { wayland grim -g "2,2 ${term_width}x${term_height}" -t ppm - >"$1"; }
# The keys go through the relay's pipe in $keys.
keys_through_relay

compositor=(env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1)
# cage runs foot alone and ends with it.
picture_road sixel 1 2 foot-in-cage \
  "${as_user[@]}" "${user_env[@]}" "${compositor[@]}" cage -- \
    foot -c "$work/foot.ini" /usr/bin/python3 "$work/bin/terminal_run_recorded.py" --settle NOTES \
      /usr/bin/python3 "$work/bin/pty_relay.py" "$keys" "$work/bin/tankora" --display=picture
output=1920x1080
picture_road sixel 2 5 foot-in-sway \
  "${as_user[@]}" "${user_env[@]}" "${compositor[@]}" sway -c "$work/sway.conf"
# A 4K output: 479 x 126 cells hold 4 x 10, beyond the window's 2 x 5; the results of the long
# log only, since each look at 3840 x 2160 pixels is slow to take and reduce.
output=3840x2160
long_log_road sixel 4 10 foot-in-sway-4k \
  "${as_user[@]}" "${user_env[@]}" "${compositor[@]}" sway -c "$work/sway.conf"
finish
