#!/usr/bin/env bash
# The window display end to end: the real program runs under Xvfb and is typed at with xdotool;
# a screenshot of its window, reduced by the scale factors, must equal bit for bit the picture
# tankora_render draws for the same keys under the headless host. Closing the window must end
# the run.
#
# Arguments: the program, the build directory (which holds tankora_render).
# Exit status 77 when a tool is missing (a failure under CI=true).
set -uo pipefail

tankora=${1:?usage: window_test.sh PROGRAM BUILD_DIR}
build=${2:?usage: window_test.sh PROGRAM BUILD_DIR}
# Absolute paths: every run starts in a directory of its own.
case "$tankora" in /*) ;; *) tankora="$PWD/$tankora" ;; esac
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
render=$build/tankora_render
here=$(cd "$(dirname "$0")" && pwd)
pictures="$here/window_reduce_screenshot.py"

source "$(dirname "$0")/tool_lib.sh"
source "$(dirname "$0")/screenshot_lib.sh"
source "$(dirname "$0")/xvfb_lib.sh"

for tool in Xvfb xdotool xwd python3 ldconfig; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is not installed"
done
[ -x "$tankora" ] || unavailable "$tankora is not built"
[ -x "$render" ] || unavailable "$render is not built"
# The program loads SDL2 only when a desktop answers, so ldd does not show it: a build with the
# window carries the library's name, and the library itself must be installed.
grep -qa 'libSDL2-2.0.so.0' "$tankora" || unavailable "the program was built without the window (no SDL2)"
ldconfig -p | grep -q 'libSDL2-2.0.so.0' || unavailable "SDL2's runtime library is not installed"

work=$(mktemp -d)
keep="$build/e2e-window"
program_pid=""

cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# An X server of its own, big enough for the 3 x 7 enlargement.
xvfb_start 2048x1536
# The bell plays into SDL's silent driver: the sound path runs without a sound card.
export SDL_AUDIODRIVER=dummy

window=""
run_dir=""
run_count=0

# Starts the program in a fresh directory with its standard input and output on a terminal (so
# that neither counts as redirected) and waits for its window.
start_program() {
  run_count=$((run_count + 1))
  run_dir="$work/run-$run_count"
  mkdir -p "$run_dir"
  local started
  started=$(date +%s%N)
  (cd "$run_dir" && exec python3 "$here/window_run_on_terminal.py" "$tankora") \
    2>"$run_dir/stderr" &
  program_pid=$!
  window=""
  # Up to 15 s: a loaded machine (CI runs tests side by side) can take that long.
  for _ in $(seq 750); do
    window=$(xdotool search --onlyvisible --name '^Tankora 4\.4$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.02
  done
  if [ -z "$window" ]; then
    fail "run $run_count: no window appeared"
    cat "$run_dir/stderr" >&2
    return 1
  fi
  echo "run $run_count: window open after $((($(date +%s%N) - started) / 1000000)) ms"
  xdotool windowfocus --sync "$window"
}

# xdotool key arguments, typed into the window.
press() { xdotool key --delay 30 "$@"; }
type_text() { xdotool type --delay 30 "$1"; }

# expect_picture NAME SX SY TOKEN...: the window must come to show, enlarged SX x SY and centred,
# what tankora_render draws after the tokens.
expect_picture() {
  local name=$1 sx=$2 sy=$3
  shift 3
  local want="$work/$name-want.pbm" got="$work/$name-got.pbm" shot="$work/$name.xwd"
  local render_dir="$work/render-$name"
  mkdir -p "$render_dir"
  if ! (cd "$render_dir" && "$render" "$want" "$@") 2>"$work/$name-render.err"; then
    fail "$name: tankora_render $* failed: $(cat "$work/$name-render.err")"
    return 1
  fi
  # The program draws at its own pace: look again until the picture matches or time runs out.
  for _ in $(seq 100); do
    if xwd -silent -id "$window" >"$shot" 2>/dev/null &&
       python3 "$pictures" reduce "$shot" "$sx" "$sy" "$got" 2>"$work/$name-reduce.err" &&
       python3 "$pictures" compare "$got" "$want" 2>"$work/$name-compare.err"; then
      echo "ok: $name"
      return 0
    fi
    sleep 0.1
  done
  fail "$name: the window does not show the expected picture"
  keep_pictures "$name" "$shot" "$want" "$got"
  return 1
}

# expect_exit STATUS: the program must end by itself with that status.
expect_exit() {
  local wanted=$1 status
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "run $run_count: the program did not end"
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=""
    return 1
  fi
  wait "$program_pid"
  status=$?
  program_pid=""
  if [ "$status" != "$wanted" ]; then
    fail "run $run_count: exit status $status, expected $wanted"
    cat "$run_dir/stderr" >&2
    return 1
  fi
  echo "ok: run $run_count ended with status $status"
}

close_window() { python3 "$here/window_send_close.py" "$window"; }

# The road of one run: title, unit choice, trip entry with a typed line, results; then the
# statistics' "q", the farewell view and its key end the run normally.
if start_program; then
  expect_picture title 2 5
  press a
  expect_picture unit-choice 2 5 text:a
  press g
  expect_picture trip-entry 2 5 text:a text:g
  # The last digit entered as its code with Alt and the numeric pad (48 is "0").
  type_text 30
  xdotool keydown alt key --delay 30 KP_4 KP_8 keyup alt
  expect_picture typed-line 2 5 text:a text:g text:300
  press Return
  type_text 10
  press Return
  expect_picture results 2 5 text:a text:g text:300 enter text:10 enter
  press q
  expect_picture farewell 2 5 text:a text:g text:300 enter text:10 enter text:q
  press space
  expect_exit 0
  lines=$(tr -cd '\n' <"$run_dir/mileage.dat" 2>/dev/null | wc -c)
  [ "$lines" = 1 ] || fail "the run left $lines lines in mileage.dat, expected 1"
fi

# Whole factors whatever the window's size, the picture centred; then the close button at the
# title ends the run with no record written.
if start_program; then
  expect_picture title 2 5
  xdotool windowsize --sync "$window" 1500 1100
  expect_picture title-letterboxed 2 5
  # Into the corner first, so that the larger window still lies on the screen.
  xdotool windowmove --sync "$window" 0 0
  xdotool windowsize --sync "$window" 2000 1450
  expect_picture title-3x7 3 7
  close_window
  expect_exit 130
  [ -e "$run_dir/mileage.dat" ] && fail "closing the window at the title wrote mileage.dat"
fi

# F1 and Alt+x are keys like any other at the title; the window closed during the unit choice.
if start_program; then
  press F1
  expect_picture f1 2 5 f1
  close_window
  expect_exit 130
fi
if start_program; then
  press alt+x
  expect_picture alt-x 2 5 alt+x
  close_window
  expect_exit 130
fi

# Ctrl+Pause in the miles entry is the break: "*Break*", the key wait, the break's status.
if start_program; then
  press a g
  expect_picture trip-entry 2 5 text:a text:g
  type_text 12
  # Up only sounds the bell: the program goes on as before.
  press Up
  expect_picture bell 2 5 text:a text:g text:12 up
  press ctrl+Pause
  expect_picture break 2 5 text:a text:g text:12 ctrlbreak
  press space
  expect_exit 130
  grep -q '\*Break\*' "$run_dir/stderr" || fail "the break end did not report *Break*"
fi

end_checks "all window checks passed"
