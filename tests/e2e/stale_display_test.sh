#!/usr/bin/env bash
# A desktop that the environment names but that does not answer never strands the user: with
# nothing listening at DISPLAY, with a WAYLAND_DISPLAY whose compositor is gone, and with an X
# server that accepts connections but is stopped, the title comes up in the terminal, standard
# error says in one line why, and SDL2 is never loaded (the process maps no SDL2 library; a
# plain terminal run maps none either). With no terminal as well, the run ends with status 1 and
# says so.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/tool_lib.sh"
source "$(dirname "$0")/hostile_lib.sh"
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"

expect_no_sdl_mapped() {
  local maps="/proc/$(tmux_pid)/maps"
  [[ -r "$maps" ]] || fail "cannot read $maps"
  if grep -q 'libSDL2' "$maps"; then
    fail "the terminal run has SDL2 mapped: $(grep libSDL2 "$maps")"
  fi
}

end_at_title() {
  tmux_keys Space
  tmux_wait_text 8 29 "Choose fuel units"
  kill -TERM "$(tmux_pid)"
  tmux_wait_exit
  tmux_expect_terminal_restored
  tmux_cleanup
}

# A display number with no X server: neither a socket file nor a name in the abstract namespace.
free_display=""
for number in $(seq 99 140); do
  if [[ ! -e /tmp/.X11-unix/X$number ]] &&
     ! grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix; then
    free_display=$number
    break
  fi
done
[[ -n "$free_display" ]] || fail "no free display number"
no_x="no X display at DISPLAY=:$free_display"
no_x+=" (/tmp/.X11-unix/X$free_display: No such file or directory)"

# The plain terminal run, for comparison: no desktop named, no notice, no SDL2.
hostile_start "" "$program"
tmux_wait_text 5 32 "Tankora 4.4" 2
expect_no_sdl_mapped
[[ ! -s "$HOSTILE_STDERR" ]] || fail "a run with no desktop named wrote: $(hostile_stderr)"
end_at_title
echo "ok: the terminal run maps no SDL2"

# Nothing listening at DISPLAY: the title within 2 s, the notice, and the terminal given back.
hostile_start "export DISPLAY=:$free_display" "$program"
tmux_wait_text 5 32 "Tankora 4.4" 2
expect_no_sdl_mapped
expect_stderr_line "tankora: $no_x; using the terminal"
end_at_title
echo "ok: a stale DISPLAY falls back to the terminal"

# A WAYLAND_DISPLAY whose compositor is gone (its socket file left behind) and a stale DISPLAY.
runtime="$HOSTILE_DIR/runtime"
mkdir -p "$runtime"
python3 - "$runtime/wayland-1" <<'PY'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])  # bound, never listening: what a compositor that died leaves behind
PY
hostile_start "export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-1 DISPLAY=:$free_display" \
  "$program"
tmux_wait_text 5 32 "Tankora 4.4" 2
expect_no_sdl_mapped
no_wayland="no Wayland display at WAYLAND_DISPLAY=wayland-1 ($runtime/wayland-1: Connection refused)"
expect_stderr_line "tankora: $no_x; $no_wayland; using the terminal"
end_at_title
echo "ok: a stale WAYLAND_DISPLAY falls back to the terminal"

# An X server that is there but stopped: connections queue, nothing answers. The wait for its
# answer is bounded.
if command -v Xvfb >/dev/null 2>&1; then
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$HOSTILE_DIR/display" \
    2>"$HOSTILE_DIR/xvfb.log" &
  xvfb=$!
  HOSTILE_ON_EXIT="kill -CONT $xvfb 2>/dev/null; kill $xvfb 2>/dev/null"
  for _ in $(seq 100); do [[ -s "$HOSTILE_DIR/display" ]] && break; sleep 0.1; done
  [[ -s "$HOSTILE_DIR/display" ]] || fail "Xvfb did not start"
  stopped_display=":$(head -n 1 "$HOSTILE_DIR/display")"
  kill -STOP "$xvfb"
  hostile_start "export DISPLAY=$stopped_display" "$program"
  tmux_wait_text 5 32 "Tankora 4.4" 5
  expect_no_sdl_mapped
  expect_stderr_line "tankora: no X display at DISPLAY=$stopped_display\
 (/tmp/.X11-unix/X${stopped_display#:}: no answer); using the terminal"
  end_at_title
  kill -CONT "$xvfb"
  kill "$xvfb"
  wait "$xvfb" 2>/dev/null
  echo "ok: a stopped X server falls back to the terminal"
else
  unavailable "Xvfb is not installed"
fi

# No terminal either (a new session has no controlling terminal): status 1, and standard error
# says that there is no display to run on, then the report.
output=$(cd "$HOSTILE_DIR" && DISPLAY=:$free_display setsid "$program" </dev/null 2>&1 >/dev/null)
status=$?
[[ $status == 1 ]] || fail "with no display at all the exit status is $status, not 1"
expected="tankora: no display to run on: $no_x, and no terminal (/dev/tty: No such device or address)
Illegal function call in module TANKORA  at address 1000:0023"
[[ "$output" == "$expected" ]] || fail "with no display at all standard error says:
$output"
echo "ok: no desktop and no terminal ends with status 1 and says so"
