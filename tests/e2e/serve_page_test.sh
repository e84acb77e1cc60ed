#!/usr/bin/env bash
# The page served by `tankora --serve`, end to end (tests/e2e/browser/served.mjs): a native run
# in tmux and two headless Chromium tabs on the served address, appending to one mileage.dat at
# once; a phone's run by taps, appending the native run's bytes; the server stopped, in words.
# Screenshots go to BUILD_DIR/e2e-served-shots. Arguments: the program, the build directory.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tmux_lib.sh"
source "$here/page_lib.sh"
program=${1:?usage: serve_page_test.sh PROGRAM BUILD_DIR}
build=${2:?usage: serve_page_test.sh PROGRAM BUILD_DIR}
case "$program" in /*) ;; *) program="$PWD/$program" ;; esac
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
page_require playwright-core
command -v chromium >/dev/null 2>&1 || [ -n "${TANKORA_CHROMIUM:-}" ] || unavailable "chromium is not installed"

tmux_start "$program"
tmux_wait_text 1 1 "" 1 2>/dev/null || true
server_out="$TMUX_STATE/server.out"
( cd "$TMUX_WORKDIR" && exec "$program" --serve=127.0.0.1:0 ) >"$server_out" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null; tmux_cleanup' EXIT
for _ in $(seq 100); do
  grep -q "until Ctrl-C." "$server_out" && break
  sleep 0.1
done
address=$(grep -o 'http://127\.0\.0\.1:[0-9]*/#token=[0-9a-f]\{32\}' "$server_out")
[[ -n "$address" ]] || fail "the server printed no address: $(cat "$server_out")"
node "$driver/served.mjs" "$address" "$TMUX_WORKDIR" "$build/e2e-served-shots" "$TMUX_SOCKET" \
  "$server_pid"
