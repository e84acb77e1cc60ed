#!/usr/bin/env bash
# Draws the README's pictures of the views from the program's own surface: tankora_render runs
# the program under the headless host with a key script and writes the screen as a PBM (1 = set
# pixel); each picture is inverted so that set pixels are white on black, enlarged 2 x across
# and 5 x down (the 640 x 200 screen's pixels were that much taller than wide), and written as a
# PNG to docs/screens/.
#
# The terminal's cell mode is pictured too (docs/screens/cells-*.png): the program runs in tmux,
# which passes no images, inside an xterm (DejaVu Sans Mono, white on black) under Xvfb; tmux
# tells when each view is there, and the xterm window's screenshot is the picture.
#
# Usage: scripts/make-screenshots.sh [BUILD_DIR]   (default: build; run `make build` first)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
render="$build/tankora_render"
out=docs/screens

[ -x "$render" ] || { echo "no $render: build the project first (make build)" >&2; exit 1; }
for tool in pnminvert pamenlarge pnmtopng xwdtopnm; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing: apt-get install netpbm" >&2; exit 1; }
done
for tool in Xvfb xterm tmux xwd xdotool; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "$tool is missing: apt-get install xvfb xterm tmux x11-apps xdotool" >&2; exit 1; }
done
fc-list 2>/dev/null | grep -q 'DejaVu Sans Mono' ||
  { echo "DejaVu Sans Mono is missing: apt-get install fonts-dejavu-core" >&2; exit 1; }
render=$(cd "$(dirname "$render")" && pwd)/$(basename "$render")

work=$(mktemp -d "${TMPDIR:-/tmp}/tankora-screens.XXXXXX")
xvfb_pid=""
tmux_socket="tankora-screens-$$"
cleanup() {
  tmux -L "$tmux_socket" kill-server >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out"

# A log of several fill-ups, oldest first, in the program's own line format (CR LF ends).
history_log() {
  local line
  for line in '27.4,"01-06-2026"' '31.25,"01-20-2026"' '29.8,"02-03-2026"' \
              '33.5,"02-17-2026"' '30.1,"03-03-2026"' '35.2,"03-17-2026"' \
              '28.6,"03-31-2026"' '32.75,"04-14-2026"'; do
    printf '%s\r\n' "$line"
  done
}

# shot NAME LOG KEY...: renders one view in a directory of its own (LOG "fresh" for no
# mileage.dat, "history" for the log above) and writes docs/screens/NAME.png.
shot() {
  local name=$1 log=$2
  shift 2
  local dir="$work/$name"
  mkdir -p "$dir"
  [ "$log" == history ] && history_log >"$dir/mileage.dat"
  (cd "$dir" && "$render" "$work/$name.pbm" "$@")
  pnminvert "$work/$name.pbm" | pamenlarge -xscale=2 -yscale=5 | pnmtopng -compression 9 \
    >"$out/$name.png" 2>/dev/null
  echo "$out/$name.png"
}

trip=("text: " text:g text:300 enter text:10)
shot title fresh
shot units fresh "text: "
shot entry fresh "${trip[@]}"
shot results fresh "${trip[@]}" enter
shot results-history history "text: " text:g text:330 enter text:10 enter
shot farewell fresh "${trip[@]}" enter text:q

# The same views in the terminal's cell mode. An X server of its own, for the xterm.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"
printf 'set -g status off\n' >"$work/tmux.conf"
program=$(cd "$(dirname "$build/tankora")" && pwd)/tankora

# Waits (10 s at most) until the pane shows TEXT.
wait_for_text() {
  local _
  for _ in $(seq 100); do
    tmux -L "$tmux_socket" capture-pane -p -t cells | grep -qF "$1" && return 0
    sleep 0.1
  done
  echo "the terminal never showed \"$1\"" >&2
  tmux -L "$tmux_socket" capture-pane -p -t cells >&2
  exit 1
}

# cell_shot NAME LOG TEXT KEY...: types the keys (tmux names; "-l TEXT" for literal text) into
# a fresh run, waits until the pane shows TEXT and writes docs/screens/cells-NAME.png.
cell_shot() {
  local name=$1 log=$2 text=$3
  shift 3
  local dir="$work/cells-$name"
  mkdir -p "$dir"
  [ "$log" == history ] && history_log >"$dir/mileage.dat"
  (cd "$dir" && LC_ALL=C.UTF-8 exec xterm -u8 -fbx -fa 'DejaVu Sans Mono' -fs 14 -geometry 80x25 -b 0 -bw 0 +sb \
    -bg black -fg white -T tankora-cells \
    -e tmux -L "$tmux_socket" -f "$work/tmux.conf" new-session -s cells -x 80 -y 25 \
      "env -u DISPLAY -u WAYLAND_DISPLAY $(printf %q "$program")") 2>"$work/xterm.log" &
  local xterm_pid=$! window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^tankora-cells$' 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && tmux -L "$tmux_socket" has-session -t cells 2>/dev/null && break
    sleep 0.1
  done
  [ -n "$window" ] || { cat "$work/xterm.log" >&2; echo "xterm did not start" >&2; exit 1; }
  wait_for_text "Tankora 4.4"
  while [ $# -gt 0 ]; do
    if [ "$1" == -l ]; then
      tmux -L "$tmux_socket" send-keys -t cells -l "$2"
      shift 2
    else
      tmux -L "$tmux_socket" send-keys -t cells "$1"
      shift
    fi
    sleep 0.2
  done
  wait_for_text "$text"
  # tmux has the view; give xterm a moment to draw it.
  sleep 0.5
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng -compression 9 \
    >"$out/cells-$name.png" 2>/dev/null
  tmux -L "$tmux_socket" kill-server >/dev/null 2>&1 || true
  wait "$xterm_pid" 2>/dev/null
  echo "$out/cells-$name.png"
}

cell_trip=(Space g -l 300 Enter -l 10)
cell_shot title fresh "Press any key..."
cell_shot entry fresh "Number of Gallons used? 10" "${cell_trip[@]}"
cell_shot results fresh "(Q) to Quit." "${cell_trip[@]}" Enter
cell_shot results-history history "(Q) to Quit." Space g -l 330 Enter -l 10 Enter
