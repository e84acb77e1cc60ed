#!/usr/bin/env bash
# The page as an app in the system's Firefox ESR (tests/e2e/browser/firefox.mjs, puppeteer-core
# over WebDriver BiDi; no browser download): a whole run, two tabs appending at once, Replace
# and Undo, the keys it leaves to the browser, the text for screen readers, offline use and the
# page opened from a file; F5 and Ctrl-R are typed for real (xdotool) into a Firefox window on an
# Xvfb display. Screenshots are kept in BUILD_DIR/e2e-firefox-shots for looking at.
# Arguments: the program, the build directory. The page is taken from TANKORA_WEB_DIR, by default
# build-web/ in the source tree (`make web`). Exit status 77 when a tool is missing (a failure
# under CI=true).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tool_lib.sh"
source "$here/xvfb_lib.sh"
build=${2:?usage: page_firefox_test.sh PROGRAM BUILD_DIR}
source "$here/page_lib.sh"
page_require puppeteer-core
firefox=${TANKORA_FIREFOX:-$(command -v firefox-esr || command -v firefox)}
[ -n "$firefox" ] && [ -x "$firefox" ] || unavailable "firefox-esr is not installed"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is not installed"
done
work=$(mktemp -d)
cleanup() {
  xvfb_stop
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# A display for the window the real key presses go to.
xvfb_start 1400x1000
shots=$build/e2e-firefox-shots
rm -rf "$shots"
TANKORA_FIREFOX=$firefox node "$driver/firefox.mjs" "$web" "$work" "$shots" ||
  fail "the page as an app in Firefox ESR"
end_checks "ok: the page runs as an app in Firefox ESR" "screenshots in $shots"
