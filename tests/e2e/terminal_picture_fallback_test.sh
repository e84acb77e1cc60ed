#!/usr/bin/env bash
# tmux passes no images through: asked for pictures (by default, and by --display=picture), the
# program sees so from the start-up answers and draws in cells by itself. What it writes to the
# pane holds the graphics query but no image, and the whole run goes on in cells.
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
  # The picture was looked for: the kitty graphics query and the sixel size query were sent.
  grep -qaF $'\e_Gi=31,' "$written" || fail "${option:-auto}: no graphics query was sent"
  grep -qaF $'\e[?2;1S' "$written" || fail "${option:-auto}: no sixel size query was sent"
  tmux_type_trip g 300 10
  tmux_wait_text 23 59 "(Q) to Quit."
  tmux_quit_run
  # No image at any point: no sixel data, no kitty command but the queries (the graphics query
  # and the frame-edit probe, whose 1 x 1 image 32 is stored, edited and deleted unseen).
  grep -qaF $'\eP' "$written" && fail "${option:-auto}: a sixel image was written"
  if grep -aoE $'\e_G[^;\e]*' "$written" |
       grep -qvE '^.{3}(i=31,s=1,v=1,a=q|a=t,q=1,i=32,s=1,v=1|a=f,r=1,i=32,x=0,y=0,s=1,v=1|a=d,d=I,q=2,i=32)(,|$)'; then
    fail "${option:-auto}: a kitty image was written"
  fi
  echo "ok: ${option:-auto} drew in cells"
  tmux_cleanup
done
echo "all fallback checks passed"
