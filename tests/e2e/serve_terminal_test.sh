#!/usr/bin/env bash
# `tankora --serve` in a terminal: in tmux (80 x 25) it prints the address with its token and
# draws it as a QR code in text cells; a VTE terminal attached to the same session shows it,
# and its screenshot decodes (zbarimg) to the printed address. The page is served meanwhile,
# Ctrl-C stops the server with status 0, and the port is free again.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/xvfb_lib.sh"
for tool in sakura Xvfb xdotool xwd xwdtopnm pnmtopng zbarimg python3; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is not installed"
done
work="$(mktemp -d "${TMPDIR:-/tmp}/tankora-serve-terminal.XXXXXX")"
terminal_pid=""
finish() {
  [ -n "$terminal_pid" ] && kill "$terminal_pid" 2>/dev/null
  xvfb_stop
  # KEEP_SHOT=FILE keeps the last screenshot for a person to look at.
  [ -n "${KEEP_SHOT:-}" ] && cp "$work/shot.png" "$KEEP_SHOT" 2>/dev/null
  rm -rf "$work"
  tmux_cleanup
}
trap finish EXIT
# The body of a GET of URL on standard output; status 1 when nothing answers.
fetch() {
  python3 -c 'import sys, urllib.request; sys.stdout.write(urllib.request.urlopen(sys.argv[1], timeout=5).read().decode())' "$1" 2>/dev/null
}

tmux_start "$1" --serve=127.0.0.1:0
for _ in $(seq 100); do
  tmux_screen | grep -q "until Ctrl-C." && break
  sleep 0.1
done
address=$(tmux_screen | grep -o 'http://127\.0\.0\.1:[0-9]*/#token=[0-9a-f]\{32\}')
[[ -n "$address" ]] || fail "no address with a token on the screen"
authority=${address#http://}
authority=${authority%%/*}
tmux_screen | grep -q "Serving $TMUX_WORKDIR/mileage.dat until Ctrl-C." ||
  fail "the served file is not named"
# The code's rows: the cells of a QR code, under the shell's first line.
[[ $(tmux_screen | grep -c '▀\|▄\|█') -ge 15 ]] || fail "no QR code on the screen"
fetch "http://$authority/" | grep -q '<!DOCTYPE html>' || fail "the page is not served"

xvfb_start 1024x768
# A terminal built on VTE (sakura; gnome-terminal and many others share it), which draws the
# block elements itself, filling its cells exactly. A home of its own and no session bus.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/home/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
sakura --class=tankora-serve -c 80 -r 25 -e "tmux -L $TMUX_SOCKET attach -t main" \
  >"$work/sakura.log" 2>&1 &
terminal_pid=$!
decoded=""
for _ in $(seq 50); do
  if xdotool search --onlyvisible --class tankora-serve >/dev/null 2>&1; then
    xwd -silent -root | xwdtopnm 2>/dev/null | pnmtopng >"$work/shot.png" 2>/dev/null
    decoded=$(zbarimg --quiet --raw "$work/shot.png" 2>/dev/null)
    [[ -n "$decoded" ]] && break
  fi
  sleep 0.2
done
[[ "$decoded" == "$address" ]] || fail "the code on the screen reads '$decoded', not '$address'"

tmux_keys C-c
tmux_wait_exit
[[ "$TMUX_EXIT_STATUS" == 0 ]] || fail "Ctrl-C ended the server with status $TMUX_EXIT_STATUS"
tmux_screen | grep -q "Stopped serving." || fail "the server did not say it stopped"
fetch "http://$authority/" >/dev/null && fail "the port still answers after the stop"
echo "the QR code reads as the printed address; Ctrl-C stopped the server"
