#!/usr/bin/env bash
# The picture mode's byte stream, end to end without a terminal emulator: the real program runs
# on a pseudo-terminal that answers its start-up queries as a sixel or a kitty terminal would;
# its sixel images, decoded by libsixel's sixel2png, and its kitty images, decoded by the check
# itself, pasted where the program put them and reduced by the factors, must equal at every step
# the picture tankora_render draws for the same keys. The geometries differ from the real
# terminals' tests: sixel at 2 x 5, at the shipped xterm's 1 x 2 and with no limit told, kitty
# at 1 x 2 with and without frame edits and at 4 x 10.
#
# Arguments: the program, the build directory (which holds tankora_render).
set -uo pipefail

tankora=${1:?usage: picture_stream_test.sh PROGRAM BUILD_DIR}
build=${2:?usage: picture_stream_test.sh PROGRAM BUILD_DIR}
case "$tankora" in /*) ;; *) tankora="$PWD/$tankora" ;; esac
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
render=$build/tankora_render
here=$(cd "$(dirname "$0")" && pwd)
keep="$build/e2e-picture-stream"

source "$here/tool_lib.sh"
for tool in python3 sixel2png pngtopnm; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is not installed"
done
[ -x "$tankora" ] || unavailable "$tankora is not built"
[ -x "$render" ] || unavailable "$render is not built"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 40 records, oldest first, in the program's own line format.
long_log() {
  local i
  for ((i = 0; i < 40; i++)); do
    printf '%d.%02d,"%02d-%02d-2025"\r\n' $((18 + i * 7 % 23)) $((i * 37 % 100)) \
      $((i / 4 + 1)) $((i % 4 * 7 + 1))
  done
}

stages=()
# stage NAME KEYS TOKEN...: type KEYS, then expect what tankora_render draws after the tokens.
stage() {
  local name=$1 keys=$2
  shift 2
  local dir="$work/render-$log-$name"
  mkdir -p "$dir"
  [ "$log" = long ] && long_log >"$dir/mileage.dat"
  (cd "$dir" && "$render" "$work/$log-$name.pbm" "$@") ||
    { echo "FAIL: tankora_render $* failed" >&2; exit 1; }
  stages+=("$keys=$work/$log-$name.pbm")
}

log=fresh
stage title ''
stage units a text:a
stage entry g text:a text:g
stage typed 300 text:a text:g text:300
stage fuel '\r' text:a text:g text:300 enter
stage results '10\r' text:a text:g text:300 enter text:10 enter
stage farewell q text:a text:g text:300 enter text:10 enter text:q
fresh_stages=("${stages[@]}")
stages=()
log=long
stage units a text:a
stage entry g text:a text:g
stage fuel '330\r' text:a text:g text:330 enter
stage results '12\r' text:a text:g text:330 enter text:12 enter
long_stages=("${stages[@]}")

# check PROTOCOL GEOMETRY: both runs on that terminal.
check() {
  local protocol=$1 geometry=$2 run
  for run in fresh long; do
    local dir="$work/run-$protocol-$geometry-$run"
    mkdir -p "$dir"
    local -n run_stages="${run}_stages"
    [ "$run" = long ] && long_log >"$dir/mileage.dat"
    echo "$protocol on $geometry, $run log:"
    if ! (cd "$dir" && python3 "$here/picture_stream.py" "$protocol" "$geometry" "$keep" \
            "$tankora" --display=picture -- "${run_stages[@]}"); then
      fail "the $protocol stream on $geometry, $run log, differs from the surface"
    fi
  done
}

# 80 x 25 cells of 18 x 48 pixels, the sixel limit high enough for 2 x 5.
check sixel 80x25,18x48,2x5,2048x2048
# xterm's shipped limit of 1000 x 1000 pixels: 1 x 2.
check sixel 80x25,10x20,1x2,1000x1000
# Cells of 9 x 18 pixels hold 1 x 2, centred to the pixel within a cell; changes as frame edits,
# and as whole images where the terminal edits no frames.
check kitty 80x25,9x18,1x2
check kitty-no-frames 80x25,9x18,1x2
# A 4K screen of 16 x 32 cells: 4 x 10, beyond the window's 2 x 5.
check kitty 240x67,16x32,4x10
# No limit told: kept within 1000 x 1000, so 1 x 2 in a room that holds 2 x 5.
check sixel 100x40,14x30,1x2

end_checks "all stream checks passed" "screens kept in $keep"
