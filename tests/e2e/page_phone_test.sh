#!/usr/bin/env bash
# The page on phones in both orientations (touch only) and on desktops at 100 % and 200 % zoom
# (tests/e2e/browser/phone.mjs, the system's headless Chromium through playwright-core): each
# screen sampled back from the canvas must equal what tankora_render draws for the same keys.
# Arguments: the program, the build directory (which holds tankora_render). The page is taken
# from TANKORA_WEB_DIR, by default build-web/ in the source tree (`make web`). Screenshots go to
# BUILD_DIR/e2e-phone-shots. Exit status 77 when a tool is missing (a failure under CI=true).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tool_lib.sh"
source "$here/page_lib.sh"
build=${2:?usage: page_phone_test.sh PROGRAM BUILD_DIR}
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
render=$build/tankora_render
page_require playwright-core
chromium=${TANKORA_CHROMIUM:-$(command -v chromium)}
[ -x "$chromium" ] || unavailable "chromium is not installed"
[ -x "$render" ] || unavailable "$render is not built"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/title" "$work/trip"
(cd "$work/title" && "$render" "$work/title.pbm") || { echo "FAIL: tankora_render" >&2; exit 1; }
(cd "$work/trip" && "$render" "$work/results-1.pbm" text:x text:g text:300 enter text:10 enter) ||
  { echo "FAIL: tankora_render" >&2; exit 1; }
shots=$build/e2e-phone-shots
rm -rf "$shots"
TANKORA_CHROMIUM=$chromium node "$driver/phone.mjs" "$web" "$work" "$shots" ||
  fail "the page on phones and desktops"
end_checks "ok" "screenshots in $shots"
