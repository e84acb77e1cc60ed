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
source "$here/page_lib.sh"
page_require playwright-core
chromium=${TANKORA_CHROMIUM:-$(command -v chromium)}
[ -x "$chromium" ] || unavailable "chromium is not installed"
TANKORA_CHROMIUM=$chromium node "$driver/scale.mjs" "$web" || exit 1
echo "ok: the page chooses its factors by the shared rule"
