#!/usr/bin/env bash
# Draws the README's pictures of the views from the program's own surface: tankora_render runs
# the program under the headless host with a key script and writes the screen as a PBM (1 = set
# pixel); each picture is inverted so that set pixels are white on black, enlarged 2 x across
# and 5 x down (the 640 x 200 screen's pixels were that much taller than wide), and written as a
# PNG to docs/screens/.
#
# Usage: scripts/make-screenshots.sh [BUILD_DIR]   (default: build; run `make build` first)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
render="$build/tankora_render"
out=docs/screens

[ -x "$render" ] || { echo "no $render: build the project first (make build)" >&2; exit 1; }
for tool in pnminvert pamenlarge pnmtopng; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing: apt-get install netpbm" >&2; exit 1; }
done
render=$(cd "$(dirname "$render")" && pwd)/$(basename "$render")

work=$(mktemp -d "${TMPDIR:-/tmp}/tankora-screens.XXXXXX")
trap 'rm -rf "$work"' EXIT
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
