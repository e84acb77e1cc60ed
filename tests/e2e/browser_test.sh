#!/usr/bin/env bash
# The browser page end to end: build-web/ served by python3's http.server on the loopback, the
# system's headless Chromium driven by tests/e2e/browser/road.mjs (playwright-core, no browser
# download). Its screens must equal what tankora_render draws for the same keys, and the log it
# keeps and downloads must hold exactly the bytes the native program writes for the same runs.
# Then tests/e2e/browser/app.mjs: two tabs, trips stored as records of their own, Replace and
# Undo, the browser's own keys (typed for real with xdotool into Chromium on an Xvfb display),
# the text for screen readers, offline use and failed loads; its screenshots are kept in
# BUILD_DIR/e2e-browser-shots for looking at.
#
# Arguments: the program, the build directory (which holds tankora_render). The page is taken
# from TANKORA_WEB_DIR, by default build-web/ in the source tree (`make web`).
# Exit status 77 when a tool is missing (a failure under CI=true).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/tool_lib.sh"
source "$here/xvfb_lib.sh"
source "$here/tmux_lib.sh"

program=${1:?usage: browser_test.sh PROGRAM BUILD_DIR}
build=${2:?usage: browser_test.sh PROGRAM BUILD_DIR}
case "$program" in /*) ;; *) program="$PWD/$program" ;; esac
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
render=$build/tankora_render
source "$here/page_lib.sh"

for tool in python3 tmux Xvfb xdotool; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is not installed"
done
page_require playwright-core
chromium=${TANKORA_CHROMIUM:-$(command -v chromium)}
[ -x "$chromium" ] || unavailable "chromium is not installed"
[ -x "$render" ] || unavailable "$render is not built"

work=$(mktemp -d)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null
  tmux_cleanup
  rm -rf "$work"
}
trap cleanup EXIT

# ---- What the native program writes and draws -----------------------------------------------

refs=$work/references
mkdir -p "$refs"

# The same two runs natively, in the terminal: the bytes of mileage.dat afterwards.
tmux_start "$program"
tmux_type_trip g 300 10
tmux_quit_run
cp "$TMUX_WORKDIR/mileage.dat" "$work/first-run.dat"
tmux_cleanup
tmux_start "$program"
cp "$work/first-run.dat" "$TMUX_WORKDIR/mileage.dat"
tmux_type_trip g 300 10
tmux_quit_run
cp "$TMUX_WORKDIR/mileage.dat" "$refs/native.dat"
tmux_cleanup
TMUX_STATE=""

# A hand-made log with the forms a reader meets in edited files.
printf '29.5,"12-21-1998"\r\n  31.2 , "01-02-1999"\r\n30,01-05-1999   \r\n' >"$refs/good.dat"

# reference NAME DIR TOKEN...: what tankora_render draws in DIR after the tokens.
reference() {
  local name=$1 dir=$2
  shift 2
  mkdir -p "$dir"
  (cd "$dir" && "$render" "$refs/$name.pbm" "$@") 2>"$work/$name-render.err" || {
    echo "FAIL: tankora_render for $name: $(cat "$work/$name-render.err")" >&2
    exit 1
  }
}
trip=(text:x text:g text:300 enter text:10 enter)
reference title "$work/render-title"
reference results-1 "$work/render-road" "${trip[@]}"
reference results-2 "$work/render-road" "${trip[@]}"
reference farewell "$work/render-farewell" "${trip[@]}" text:q
mkdir -p "$work/render-good"
cp "$refs/good.dat" "$work/render-good/mileage.dat"
reference results-good "$work/render-good" "${trip[@]}"
reference break "$work/render-break" text:x text:g text:12 ctrl+c
# The two storage failures as the native append meets them, for their screens: a file size limit
# the new line would cross is "Disk full"; a log that is the running program's own file
# (busy) is "Permission denied". The render tool is copied for the second, so that nothing
# could ever write into the build's own copy.
mkdir -p "$work/render-full"
head -c 20480 /dev/zero >"$work/render-full/mileage.dat"
(trap '' XFSZ; ulimit -f 20; reference disk-full "$work/render-full" "${trip[@]}") || exit 1
mkdir -p "$work/render-busy"
cp "$render" "$work/render-busy/render"
ln -s render "$work/render-busy/mileage.dat"
(render=$work/render-busy/render; reference permission-denied "$work/render-busy" "${trip[@]}") ||
  exit 1

# ---- The page ----------------------------------------------------------------------------

python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$web" >"$work/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^Serving HTTP on [0-9.]* port \([0-9]*\).*/\1/p' "$work/server.log")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/server.log" >&2; echo "FAIL: the web server did not start" >&2; exit 1; }

TANKORA_CHROMIUM=$chromium node "$driver/road.mjs" "http://127.0.0.1:$port/index.html" "$work" \
  "$refs"
status=$?
if [ "$status" -ne 0 ]; then
  keep=$build/e2e-browser
  rm -rf "$keep"
  mkdir -p "$keep"
  cp "$work"/*.pbm "$work"/*.dat "$refs"/* "$keep"/ 2>/dev/null
  fail "the browser page's road (pictures and logs kept in $keep)"
fi

# ---- The page as an app -------------------------------------------------------------------

xvfb_start 1400x1000
shots=$build/e2e-browser-shots
rm -rf "$shots"
mkdir -p "$work/app"
TANKORA_CHROMIUM=$chromium \
  node "$driver/app.mjs" "$web" "$work/app" "$shots" || fail "the browser page as an app"
end_checks "ok" "screenshots in $shots"
