#!/usr/bin/env bash
# The page chooses its whole factors by the rule the window and the terminal picture use, for
# pages of many sizes and pixel ratios (tests/e2e/browser/scale.mjs, in the system's headless
# Chromium through playwright-core; no browser download).
# Arguments: the program, the build directory. The page is taken from TANKORA_WEB_DIR, by default
# build-web/ in the source tree (`make web`). Exit status 77 when a tool is missing (a failure
# under CI=true).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tool_lib.sh"
web=${TANKORA_WEB_DIR:-$here/../../build-web}
driver=$here/browser

command -v node >/dev/null 2>&1 || unavailable "node is not installed"
chromium=${TANKORA_CHROMIUM:-$(command -v chromium)}
[ -x "$chromium" ] || unavailable "chromium is not installed"
[ -f "$driver/node_modules/playwright-core/package.json" ] ||
  unavailable "playwright-core is not installed (scripts/install-deps.sh installs it)"
for file in index.html page.js tankora.js tankora.wasm; do
  [ -f "$web/$file" ] || unavailable "the page is not built ($web/$file; make web)"
done
web=$(cd "$web" && pwd)
TANKORA_CHROMIUM=$chromium node "$driver/scale.mjs" "$web" || exit 1
echo "ok: the page chooses its factors by the shared rule"
