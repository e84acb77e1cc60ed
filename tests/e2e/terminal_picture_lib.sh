# Helpers for end-to-end tests that run the program in a real terminal emulator under Xvfb.
# Source this file after setting `tankora` and `build` (absolute paths) and `keep` (where the
# pictures of a failed check are kept), then:
#
#   xvfb_start [WIDTHxHEIGHT]      an X server of its own (xvfb_lib.sh); sets DISPLAY
#   terminal_start NAME COMMAND... start a terminal emulator (COMMAND, which must name its window
#                                  NAME and run "$RUN_PROGRAM" NOTES and the program with its
#                                  arguments; the word NOTES is replaced by the run's notes) in
#                                  a fresh working directory ($run_dir, with a mileage.dat when
#                                  LOG_LINES is set), and wait for its window and for the size
#                                  the terminal tells the program ($term_columns, $term_rows,
#                                  $term_width, $term_height: the text area in pixels)
#   expect_place PROTOCOL FX FY    the picture's top left pixel in the window, by the program's
#                                  rule for PROTOCOL (sixel or kitty); sets $place_left, $place_top
#                                  and the size of the whole cells, $cells_width, $cells_height
#   expect_picture NAME TOKEN...   the window must come to show at $place_left, $place_top,
#                                  enlarged $place_fx x $place_fy, what tankora_render draws after
#                                  the tokens
#   press KEY... / type_text TEXT  keys typed into the terminal's window by xdotool (KEY as
#                                  xdotool names it: a, Return, space)
#   prepare_run, find_window NAME, focus_window, take_shot FILE, press, type_text
#                                  the X11 ways (prepare_run: nothing; it is called once the
#                                  run's directories are made), which a script may define anew
#   expect_exit STATUS             the program must end by itself with that status
#   picture_road PROTOCOL FX FY NAME COMMAND...
#                                  the road of a run in the terminal that terminal_start starts
#                                  (title, unit choice, typed entry, results, farewell), then a
#                                  run on a long log; the picture enlarged FX x FY
#   fail MESSAGE                   count a failure and go on
#   finish                         the summary and the exit status
#
# Exit status 77 when a tool is missing (a failure under CI=true).

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
pictures="$here/window_reduce_screenshot.py"
RUN_PROGRAM="$here/terminal_run_recorded.py"
render=$build/tankora_render

source "$here/tool_lib.sh"
source "$here/screenshot_lib.sh"
source "$here/xvfb_lib.sh"

# The terminals here are bare ones: a multiplexer that the tests were started in is none of theirs.
unset TMUX STY

for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is not installed"
done
[ -x "$tankora" ] || unavailable "$tankora is not built"
[ -x "$render" ] || unavailable "$render is not built"

work=$(mktemp -d)
terminal_pid=""
run_dir=""
run_count=0
window=""

cleanup() {
  [ -n "$terminal_pid" ] && kill "$terminal_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The log of the long run: LOG_LINES records, oldest first, in the program's own line format.
write_log() {
  local i
  for ((i = 0; i < LOG_LINES; i++)); do
    printf '%d.%02d,"%02d-%02d-2025"\r\n' $((18 + i * 7 % 23)) $((i * 37 % 100)) \
      $((i / 4 + 1)) $((i % 4 * 7 + 1))
  done
}

terminal_start() {
  local name=$1
  shift
  run_count=$((run_count + 1))
  run_dir="$work/run-$run_count"
  notes="$work/notes-$run_count"
  mkdir -p "$run_dir" "$notes"
  [ -n "${LOG_LINES:-}" ] && write_log >"$run_dir/mileage.dat"
  prepare_run
  local command=() word started
  for word in "$@"; do
    [ "$word" = NOTES ] && word=$notes
    command+=("$word")
  done
  started=$(date +%s%N)
  (cd "$run_dir" && exec "${command[@]}") >"$notes/terminal.log" 2>&1 &
  terminal_pid=$!
  window=""
  # Up to 20 s: a terminal drawing with software OpenGL on a loaded machine is slow to start.
  for _ in $(seq 200); do
    window=$(find_window "$name")
    [ -n "$window" ] && [ -s "$notes/size" ] && break
    kill -0 "$terminal_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$window" ] || [ ! -s "$notes/size" ]; then
    fail "run $run_count: $name did not start"
    cat "$notes/terminal.log" >&2
    return 1
  fi
  read -r term_columns term_rows term_width term_height <"$notes/size"
  echo "run $run_count: $name open after $((($(date +%s%N) - started) / 1000000)) ms," \
    "$term_columns x $term_rows cells, text area $term_width x $term_height pixels"
  focus_window
}

# Written from the rule the program follows: the picture is centred in the text area; a kitty
# image to the pixel; a sixel image from a cell's top left, so to the cell, and centred in the
# rows above the last one, which sixel must not reach.
expect_place() {
  local protocol=$1
  place_fx=$2
  place_fy=$3
  local cw=$((term_width / term_columns)) ch=$((term_height / term_rows))
  # The whole cells: a window a few pixels larger than them shows its own background there.
  cells_width=$((term_columns * cw))
  cells_height=$((term_rows * ch))
  local picture_width=$((640 * place_fx)) picture_height=$((200 * place_fy))
  if [ "$protocol" = sixel ]; then
    place_left=$(((term_columns * cw - picture_width) / 2 / cw * cw))
    place_top=$((((term_rows - 1) * ch - picture_height) / 2 / ch * ch))
  else
    place_left=$(((term_columns * cw - picture_width) / 2))
    place_top=$(((term_rows * ch - picture_height) / 2))
  fi
}

# How the terminal's window is found, given focus, typed at and taken a picture of: X11 by
# default; a script for a terminal elsewhere (a Wayland compositor) defines its own after
# sourcing this file.
prepare_run() { :; }
find_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1; }
focus_window() { xdotool windowfocus --sync "$window"; }
take_shot() { xwd -silent -id "$window" >"$1"; }
press() { xdotool key --delay 30 "$@"; }
type_text() { xdotool type --delay 30 "$1"; }
# For terminals where xdotool's keys do not arrive: press and type_text write to the pipe in
# $keys, which pty_relay.py types into the program's own terminal. press takes xdotool's key
# names and writes the bytes a terminal sends for them.
keys_through_relay() {
  press() {
    local key
    for key in "$@"; do
      case "$key" in
        Return) printf '\r' ;;
        space) printf ' ' ;;
        ?) printf '%s' "$key" ;;
        *) fail "press: no bytes known for $key" ;;
      esac >"$keys"
      sleep 0.03
    done
  }
  type_text() { printf '%s' "$1" >"$keys"; }
}

expect_picture() {
  local name=$1
  shift
  # Files named for the run too, so that a failure's pictures are not overwritten by a later run's.
  local file="run$run_count-$name"
  local want="$work/$file-want.pbm" got="$work/$file-got.pbm" shot="$work/$file.xwd"
  # A directory of this run's own: the render appends to its log as the run does.
  local render_dir="$work/render-$file"
  mkdir -p "$render_dir"
  [ -n "${LOG_LINES:-}" ] && write_log >"$render_dir/mileage.dat"
  if ! (cd "$render_dir" && "$render" "$want" "$@") 2>"$work/$file-render.err"; then
    fail "$name: tankora_render $* failed: $(cat "$work/$file-render.err")"
    return 1
  fi
  # The terminal draws at its own pace: look again until the picture matches or 10 s are up.
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    if take_shot "$shot" 2>/dev/null &&
       python3 "$pictures" reduce "$shot" "$place_fx" "$place_fy" "$got" \
         "$place_left" "$place_top" "$cells_width" "$cells_height" 2>"$work/$file-reduce.err" &&
       python3 "$pictures" compare "$got" "$want" 2>"$work/$file-compare.err"; then
      echo "ok: $name"
      # For a person to look at: TANKORA_KEEP_SHOTS=DIR keeps every matching screenshot too.
      if [ -n "${TANKORA_KEEP_SHOTS:-}" ]; then
        mkdir -p "$TANKORA_KEEP_SHOTS" && cp "$shot" "$TANKORA_KEEP_SHOTS/$(basename "$keep")-$file.xwd"
      fi
      return 0
    fi
    sleep 0.1
  done
  fail "$name: the terminal does not show the expected picture" \
    "($place_fx x $place_fy at $place_left, $place_top)"
  keep_pictures "$file" "$shot" "$want" "$got"
  return 1
}

expect_exit() {
  local wanted=$1 status
  for _ in $(seq 100); do
    [ -s "$notes/status" ] && break
    sleep 0.1
  done
  if [ ! -s "$notes/status" ]; then
    fail "run $run_count: the program did not end"
    kill "$terminal_pid" 2>/dev/null
    wait "$terminal_pid" 2>/dev/null
    terminal_pid=""
    return 1
  fi
  status=$(cat "$notes/status")
  wait "$terminal_pid" 2>/dev/null
  terminal_pid=""
  if [ "$status" != "$wanted" ]; then
    fail "run $run_count: exit status $status, expected $wanted"
    cat "$notes/stderr" >&2
    return 1
  fi
  echo "ok: run $run_count ended with status $status"
}

lines_of_log() { tr -cd '\n' <"$run_dir/mileage.dat" 2>/dev/null | wc -c; }

picture_road() {
  local protocol=$1 fx=$2 fy=$3
  shift 3
  LOG_LINES=""
  if terminal_start "$@"; then
    expect_place "$protocol" "$fx" "$fy"
    expect_picture title
    press a
    expect_picture unit-choice text:a
    press g
    expect_picture trip-entry text:a text:g
    # The entry's cursor mark stands after the typed digits; it does not blink.
    type_text 300
    expect_picture typed-entry text:a text:g text:300
    press Return
    type_text 10
    press Return
    expect_picture results text:a text:g text:300 enter text:10 enter
    press q
    expect_picture farewell text:a text:g text:300 enter text:10 enter text:q
    press space
    expect_exit 0
    [ "$(lines_of_log)" = 1 ] || fail "the first run left $(lines_of_log) lines in mileage.dat"
  fi
  long_log_road "$protocol" "$fx" "$fy" "$@"
}

# A log long enough that the graph crowds: 40 records before this run's, whose results must
# show the picture and whose run must add the 41st line.
long_log_road() {
  local protocol=$1 fx=$2 fy=$3
  shift 3
  LOG_LINES=40
  if terminal_start "$@"; then
    expect_place "$protocol" "$fx" "$fy"
    press a g
    type_text 330
    press Return
    type_text 12
    press Return
    expect_picture results-long-log text:a text:g text:330 enter text:12 enter
    press q space
    expect_exit 0
    [ "$(lines_of_log)" = 41 ] || fail "the long run left $(lines_of_log) lines in mileage.dat"
  fi
  LOG_LINES=""
}

finish() {
  end_checks "all checks passed"
}
