#!/usr/bin/env bash
# tmux places no image: asked for pictures (by default, and by --display=picture), the program
# knows tmux by its environment and draws in cells. What it writes to the pane holds no picture
# query (tmux would take the graphics query as the pane's title) and no image, and the whole run
# goes on in cells.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

wrapper_dir=$(mktemp -d)
trap 'tmux_cleanup; rm -rf "$wrapper_dir"' EXIT
# The program starts only once the pane's output is recorded, so that its first bytes are seen.
cat >"$wrapper_dir/start-when-recorded" <<WRAPPER
#!/bin/sh
while [ ! -e recorded ]; do sleep 0.05; done
exec $(printf %q "$program") "\$@"
WRAPPER
chmod +x "$wrapper_dir/start-when-recorded"

for option in "" --display=picture; do
  # shellcheck disable=SC2086  # the empty option is no argument
  tmux_start "$wrapper_dir/start-when-recorded" $option
  written="$TMUX_STATE/written"
  _tmux pipe-pane -O -t "$TMUX_TARGET" "cat >>$(printf %q "$written")"
  : >"$TMUX_WORKDIR/recorded"

  tmux_wait_text 5 32 "Tankora 4.4"
  tmux_expect_text 21 8 "Press any key..."
  # The start-up asked only what tmux answers itself: the device attributes came first.
  grep -qaF $'\e[c' "$written" || fail "${option:-auto}: the start-up asked nothing"
  tmux_type_trip g 300 10
  tmux_wait_text 23 59 "(Q) to Quit."
  tmux_quit_run
  # No image and no string tmux keeps at any point: no sixel data or other device control
  # string, no application program command (a kitty query or image), privacy message or
  # operating system command (a title), no sixel size query.
  grep -qaE $'\e[]P_^]' "$written" && fail "${option:-auto}: a control string was written"
  grep -qaF $'\e[?2;' "$written" && fail "${option:-auto}: the sixel limit was asked"
  echo "ok: ${option:-auto} drew in cells"
  tmux_cleanup
done
echo "all fallback checks passed"
