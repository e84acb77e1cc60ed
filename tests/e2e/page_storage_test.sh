#!/usr/bin/env bash
# The page's storage when it fails (tests/e2e/browser/storage.mjs, the system's headless
# Chromium through playwright-core): persist() asked for, the site's storage cleared mid-run, and
# a browser profile on a full tmpfs, which this script mounts (so it needs root, as CI runs).
# Arguments: the program, the build directory. The page is taken from TANKORA_WEB_DIR, by default
# build-web/ in the source tree (`make web`). Screenshots go to BUILD_DIR/e2e-storage-shots.
# Exit status 77 when a tool is missing (a failure under CI=true).
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tool_lib.sh"
source "$here/page_lib.sh"
build=${2:?usage: page_storage_test.sh PROGRAM BUILD_DIR}
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
page_require playwright-core
chromium=${TANKORA_CHROMIUM:-$(command -v chromium)}
[ -x "$chromium" ] || unavailable "chromium is not installed"
[ "$(id -u)" -eq 0 ] || unavailable "mounting the full tmpfs needs root"

work=$(mktemp -d)
full=$work/full
mkdir -p "$full"
mount -t tmpfs -o size=48m tmpfs "$full" || unavailable "a tmpfs cannot be mounted here"
trap 'umount -l "$full"; rm -rf "$work"' EXIT
shots=$build/e2e-storage-shots
rm -rf "$shots"
TANKORA_CHROMIUM=$chromium node "$driver/storage.mjs" "$web" "$full" "$shots" ||
  fail "the page's storage when it fails"
end_checks "ok" "screenshots in $shots"
