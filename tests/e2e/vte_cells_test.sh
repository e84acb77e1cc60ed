#!/usr/bin/env bash
# A terminal built on VTE (sakura here; gnome-terminal, xfce4-terminal, tilix and the others
# share it) answers no graphics in Debian's build: no sixel attribute among its device
# attributes, a failure status to the sixel size query, nothing to the kitty graphics query.
# Asked for pictures, the program must see so from those answers and run in cells: what it
# writes holds the queries but no image, and the run reaches the results and ends as usual.
#
# Arguments: the program, the build directory (which holds tankora_render).
set -uo pipefail

tankora=${1:?usage: vte_cells_test.sh PROGRAM BUILD_DIR}
build=${2:?usage: vte_cells_test.sh PROGRAM BUILD_DIR}
case "$tankora" in /*) ;; *) tankora="$PWD/$tankora" ;; esac
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
keep="$build/e2e-vte-cells"

source "$(dirname "$0")/terminal_picture_lib.sh"
command -v sakura >/dev/null 2>&1 || unavailable "sakura is not installed"

# A home of its own, so that nobody's settings change the terminal, and no session bus.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/home/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
find_window() { xdotool search --onlyvisible --class tankora-vte 2>/dev/null | head -n 1; }
# The keys go through the relay's pipe, which types them into the program's own terminal.
keys="$work/keys"
mkfifo "$keys"
keys_through_relay
written="$work/written"
: >"$written"

# Waits up to 10 s for TEXT among the bytes the program wrote: one word, since cells mode
# moves the cursor over blanks.
wait_written() {
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    grep -qaF -- "$1" "$written" && return 0
    sleep 0.1
  done
  fail "the program never wrote \"$1\""
  return 1
}

# sakura reads every option on its command line as its own, the program's --display among them:
# the run goes in a script, written once the run's notes directory is known.
prepare_run() {
  cat >"$work/run.sh" <<RUN
#!/bin/sh
exec /usr/bin/python3 "$RUN_PROGRAM" "$notes" /usr/bin/python3 "$here/pty_relay.py" --record "$written" "$keys" \\
  "$tankora" --display=picture
RUN
  chmod 755 "$work/run.sh"
}

xvfb_start
if terminal_start tankora-vte sakura --class=tankora-vte -c 80 -r 25 -e "$work/run.sh"; then
  wait_written "Tankora"
  # The picture was looked for: the kitty graphics query and both sixel size queries.
  grep -qaF $'\e_Gi=31,' "$written" || fail "no graphics query was sent"
  grep -qaF $'\e[?2;4S' "$written" || fail "no sixel size query was sent"
  press a g
  wait_written "Miles"
  type_text 300
  press Return
  type_text 10
  press Return
  wait_written "Quit."
  press q space
  expect_exit 0
  [ "$(lines_of_log)" = 1 ] || fail "the run left $(lines_of_log) lines in mileage.dat"
  # No image at any point: no sixel data, no kitty command but the queries.
  grep -qaF $'\eP' "$written" && fail "a sixel image was written"
  if grep -aoE $'\e_G[^;\e]*' "$written" |
       grep -qvE '^.{3}(i=31,s=1,v=1,a=q|a=t,q=1,i=32,s=1,v=1|a=f,r=1,i=32,x=0,y=0,s=1,v=1|a=d,d=I,q=2,i=32)(,|$)'; then
    fail "a kitty image was written"
  fi
fi
finish
