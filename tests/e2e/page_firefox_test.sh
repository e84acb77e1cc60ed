#!/usr/bin/env bash
# The page as an app in the system's Firefox ESR (tests/e2e/browser/firefox.mjs, puppeteer-core
# over WebDriver BiDi; no browser download): a whole run, two tabs appending at once, Replace
# and Undo, the keys it leaves to the browser, the text for screen readers, offline use and the
# page opened from a file. Screenshots are kept in BUILD_DIR/e2e-firefox-shots for looking at.
# Arguments: the program, the build directory. The page is taken from TANKORA_WEB_DIR, by default
# build-web/ in the source tree (`make web`). Exit status 77 when a tool is missing (a failure
# under CI=true).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tool_lib.sh"
build=${2:?usage: page_firefox_test.sh PROGRAM BUILD_DIR}
web=${TANKORA_WEB_DIR:-$here/../../build-web}
driver=$here/browser

command -v node >/dev/null 2>&1 || unavailable "node is not installed"
firefox=${TANKORA_FIREFOX:-$(command -v firefox-esr || command -v firefox)}
[ -n "$firefox" ] && [ -x "$firefox" ] || unavailable "firefox-esr is not installed"
[ -f "$driver/node_modules/puppeteer-core/package.json" ] ||
  unavailable "puppeteer-core is not installed (scripts/install-deps.sh installs it)"
for file in index.html page.js tankora.js tankora.wasm; do
  [ -f "$web/$file" ] || unavailable "the page is not built ($web/$file; make web)"
done
web=$(cd "$web" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shots=$build/e2e-firefox-shots
rm -rf "$shots"
TANKORA_FIREFOX=$firefox node "$driver/firefox.mjs" "$web" "$work" "$shots" ||
  fail "the page as an app in Firefox ESR"
end_checks "ok: the page runs as an app in Firefox ESR" "screenshots in $shots"
