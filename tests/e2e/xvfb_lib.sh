# Starts an X server of its own for an end-to-end test, on a free display number (other tests
# and sessions may run theirs beside it). Sourced; uses the caller's $work (a scratch directory).
#
#   xvfb_start [WIDTHxHEIGHT]   Xvfb with one screen of that size (2048x1536 unless given), 24
#                               bits deep; sets DISPLAY, unsets WAYLAND_DISPLAY and $xvfb_pid;
#                               ends the script when the server does not come up.
#   xvfb_stop                   ends that server and waits for it.

xvfb_pid=""

xvfb_start() {
  local screen=${1:-2048x1536} attempt _
  # Up to three servers: one that said it was ready and yet turns clients away (a display number
  # raced for by other sessions' servers) is replaced by another.
  for attempt in 1 2 3; do
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
      [ -s "$work/display" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -s "$work/display" ]; then
      export DISPLAY=":$(head -n 1 "$work/display")"
      unset WAYLAND_DISPLAY
      xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
      echo "Xvfb on $DISPLAY takes no clients (attempt $attempt)" >&2
    fi
    xvfb_stop
  done
  cat "$work/xvfb.log" >&2
  echo "FAIL: Xvfb did not start" >&2
  exit 1
}

xvfb_stop() {
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
}
