#!/usr/bin/env bash
# Desktops that answer, but wrongly, never hold the start-up or crash the program: stand-in X
# servers and Wayland compositors (fake_desktop.py) that send one byte and stall, send garbage,
# send their answer a byte a second, refuse with a huge reason length, flood bytes without end,
# or answer the check properly and then stall or flood SDL's own connection. Each run shows the
# title in the terminal within 3 s of its start, with one line on standard error saying why,
# ends by SIGTERM as a plain terminal run does, and gives the terminal back.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/tool_lib.sh"
source "$(dirname "$0")/hostile_lib.sh"
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
shopt -s extglob
here="$(cd "$(dirname "$0")" && pwd)"
command -v python3 >/dev/null || unavailable "python3 is not installed"

# A display number with no X server: neither a socket file nor a name in the abstract namespace.
free_display() {
  local number
  for number in $(seq 150 250); do
    if [[ ! -e /tmp/.X11-unix/X$number ]] &&
       ! grep -q "@/tmp/.X11-unix/X$number\$" /proc/net/unix; then
      echo "$number"
      return
    fi
  done
  fail "no free display number"
}

server=""
stop_server() {
  if [[ -n "$server" ]]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    server=""
  fi
}
HOSTILE_ON_EXIT="stop_server"

# start_server KIND PATH MODE: the stand-in, listening when it returns.
start_server() {
  local ready="$HOSTILE_DIR/ready"
  rm -f "$ready"
  python3 "$here/fake_desktop.py" "$1" "$2" "$3" >"$ready" 2>"$HOSTILE_DIR/server.log" &
  server=$!
  for _ in $(seq 100); do [[ -s "$ready" ]] && return; sleep 0.05; done
  fail "the stand-in $1 server did not start: $(cat "$HOSTILE_DIR/server.log")"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# run_case WHAT SETUP EXPECTED: EXPECTED is the whole line on standard error, or a pattern
# (bash glob) when it begins with "glob:".
run_case() {
  local what=$1 setup=$2 expected=$3 began took i shown=""
  began=$(now_ms)
  hostile_start "$setup" "$program"
  for ((i = 0; i < 100; i++)); do
    if [[ "$(tmux_text 5 32 11)" == "Tankora 4.4" ]]; then
      shown=yes
      break
    fi
    sleep 0.05
  done
  took=$(($(now_ms) - began))
  [[ -n $shown ]] || fail "$what: the title did not appear within 5 s; standard error: $(hostile_stderr)"
  ((took <= 3000)) || fail "$what: the title took $took ms to appear, more than 3 s"
  local lines
  lines=$(wc -l <"$HOSTILE_STDERR")
  [[ $lines == 1 ]] || fail "$what: standard error has $lines lines, not one: $(hostile_stderr)"
  if [[ $expected == glob:* ]]; then
    # shellcheck disable=SC2053
    [[ "$(hostile_stderr)" == ${expected#glob:} ]] ||
      fail "$what: standard error says \"$(hostile_stderr)\""
  else
    expect_stderr_line "$expected"
  fi
  tmux_keys Space
  tmux_wait_text 8 29 "Choose fuel units"
  kill -TERM "$(tmux_pid)"
  tmux_wait_exit
  [[ $TMUX_EXIT_STATUS == 143 ]] || fail "$what: ended with status $TMUX_EXIT_STATUS, not 143 (SIGTERM)"
  tmux_expect_terminal_restored
  tmux_cleanup
  stop_server
  echo "ok: $what: the terminal after $took ms ($(hostile_stderr))"
}

number=$(free_display)
x_path=/tmp/.X11-unix/X$number
x_line() { echo "tankora: no X display at DISPLAY=:$number ($x_path: $1); using the terminal"; }
for row in "one_byte|no complete answer" "garbage|not an X server's answer" \
           "byte_a_second|no complete answer" "failed_huge|no complete answer" \
           "flood|not an X server's answer"; do
  mode=${row%%|*}
  start_server x11 "$x_path" "$mode"
  run_case "X server: $mode" "export DISPLAY=:$number" "$(x_line "${row#*|}")"
  rm -f "$x_path"
done
# The check passes; SDL's own connection then waits for answers that never come.
start_server x11 "$x_path" then_stall
run_case "X server: a proper set-up, then silence" "export DISPLAY=:$number" \
  "tankora: the window did not start in time (SDL with x11); using the terminal"
rm -f "$x_path"

runtime="$HOSTILE_DIR/runtime"
mkdir -p "$runtime"
chmod 700 "$runtime"
w_path=$runtime/wayland-1
w_line() {
  echo "tankora: no Wayland display at WAYLAND_DISPLAY=wayland-1 ($w_path: $1); using the terminal"
}
for row in "one_byte|no complete answer" "garbage|not a Wayland compositor's answer" \
           "byte_a_second|no complete answer" "flood|not a Wayland compositor's answer"; do
  mode=${row%%|*}
  start_server wayland "$w_path" "$mode"
  run_case "Wayland compositor: $mode" "export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-1" \
    "$(w_line "${row#*|}")"
  rm -f "$w_path"
done
# The check passes; SDL's own connection then gets garbage, or nothing more. SDL may see the
# fault and say so, or hang, or crash: any of these is one line and the terminal.
for mode in then_stall then_flood; do
  start_server wayland "$w_path" "$mode"
  run_case "Wayland compositor: a proper round trip, then $mode" \
    "export XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-1" \
    "glob:tankora: @(SDL could not start wayland|the window did not start in time|the window crashed as it started)*; using the terminal"
  rm -f "$w_path"
done

end_checks "ok: no broken desktop holds the start or crashes the program"
