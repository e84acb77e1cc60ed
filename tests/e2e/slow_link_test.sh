#!/usr/bin/env bash
# Over a slow link the terminal's answers to the start-up queries come after the first screen:
# a whole run (title, unit choice, trip, results, quit prompt, farewell) with every answer
# 300 ms, 1 s or 5 s late, whole or a byte at a time, gives the same screens and the same log
# as with prompt answers; no answer ever reaches a screen as a key (slow_terminal.py plays the
# slow terminal in front of tmux). Then the reproducer: a kitty graphics answer arriving as if
# typed at the title and at the unit choice leaves both untouched.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/tool_lib.sh"
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
command -v python3 >/dev/null || unavailable "python3 is not installed"
screens="$(mktemp -d "${TMPDIR:-/tmp}/tankora-slow.XXXXXX")"
trap 'tmux_cleanup; rm -rf "$screens"' EXIT

# snap NAME: keeps the screen as it stands now.
snap() { tmux_screen >"$run_dir/$1"; }

# run_trip DELAY_MS BYTEWISE: the whole run through the slow terminal; its screens and log in
# $screens/DELAY_MS-BYTEWISE.
run_trip() {
  local delay=$1 bytewise=$2 notes
  run_dir="$screens/$delay-$bytewise"
  mkdir -p "$run_dir"
  notes="$run_dir/notes"
  mkdir -p "$notes"
  tmux_start "$(command -v python3)" "$here/slow_terminal.py" "$notes" "$delay" "$bytewise" "$program"
  tmux_wait_text 5 32 "Tankora 4.4"
  snap title
  tmux_keys Space
  tmux_wait_text 8 29 "Choose fuel units"
  snap units
  tmux_keys g
  tmux_wait_text 12 25 "Miles done ? "
  tmux_type "312.5"
  tmux_wait_text 12 38 "312.5"
  snap miles
  tmux_keys Enter
  tmux_wait_text 14 25 "Number of Gallons used? "
  tmux_type "10.25"
  tmux_keys Enter
  tmux_wait_text 23 59 "(Q) to Quit."
  # The late answers have all come by now, in the middle of the run.
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -s $notes/answered && $(wc -l <"$notes/answered") -ge 6 ]] && break
    sleep 0.1
  done
  [[ $(wc -l <"$notes/answered" 2>/dev/null || echo 0) -ge 6 ]] ||
    fail "delay $delay ms: not every answer was sent"
  # A key after the answers: the screen it leads to shows that the program has read them.
  tmux_keys x
  tmux_wait_text 23 59 "(Q) to Quit."
  snap results
  tmux_keys q
  tmux_wait_text 5 24 "Thanks for using Tankora 4.4"
  snap farewell
  tmux_keys Space
  tmux_wait_exit
  [[ "$TMUX_EXIT_STATUS" == 0 ]] || fail "delay $delay ms: exit status $TMUX_EXIT_STATUS, not 0"
  cp "$TMUX_WORKDIR/mileage.dat" "$run_dir/log" || fail "delay $delay ms: no log written"
  tmux_cleanup
}

run_trip 0 0
for run in "300 0" "1000 0" "5000 0" "300 1" "1000 1"; do
  run_trip $run
  for name in title units miles results farewell log; do
    if ! cmp -s "$screens/0-0/$name" "$run_dir/$name"; then
      fail "answers ${run% *} ms late (bytewise ${run#* }): the $name differs from the prompt run:
$(diff "$screens/0-0/$name" "$run_dir/$name")"
    fi
  done
  echo "ok: answers ${run% *} ms late, bytewise ${run#* }: the same screens and log"
done

# The reproducer: the answer typed into the terminal, at the title and at the unit choice.
answer=(1b 5f 47 69 3d 33 31 3b 4f 4b 1b 5c)
tmux_start "$program"
tmux_wait_text 5 32 "Tankora 4.4"
tmux_keys -H "${answer[@]}"
tmux_keys Space
tmux_wait_text 8 29 "Choose fuel units"
[[ "$(tmux_text 12 25 13)" != "Miles done ? " ]] || fail "the answer at the title chose a unit"
tmux_keys -H "${answer[@]}"
tmux_keys l
tmux_wait_text 12 25 "Miles done ? "
# Nothing typed: the cursor mark right after the prompt, blanks after it.
[[ "$(tmux_text 12 25 30)" == "Miles done ? █                " ]] ||
  fail "the answer at the unit choice was typed: \"$(tmux_text 12 25 30)\""
tmux_type "100"
tmux_keys Enter
tmux_wait_text 14 25 "Number of litres used? "
echo "ok: a kitty answer at the title and the unit choice is no key"

end_checks "ok: late answers are never keys"
