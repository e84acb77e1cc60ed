#!/usr/bin/env bash
# Over a slow link the terminal's answers to the start-up queries come after the first screen:
# a whole run (title, unit choice, trip, results, quit prompt, farewell) with every answer
# 300 ms, 1 s or 5 s late, or held until the title, the unit choice, the middle of the miles or
# the quit prompt, whole or a byte at a time, gives the same screens and the same log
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

# at POINT: where the held answers are let go (a delay of -1), the run waits until they have
# all gone out; the keys typed next come after them.
at() {
  [[ $delay == -1 && $release == "$1" ]] || return 0
  echo release >"$notes/control"
  wait_answered
}

wait_answered() {
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -s $notes/answered && $(wc -l <"$notes/answered") -ge 6 ]] && return
    sleep 0.1
  done
  fail "answers held until the $release: not every answer was sent"
}

# run_trip DELAY_MS BYTEWISE [RELEASE]: the whole run through the slow terminal; its screens and
# log in $screens/DELAY_MS-BYTEWISE[-RELEASE]. With DELAY_MS -1 the answers are held until the
# run reaches RELEASE: the title, the unit choice, the middle of the miles, the quit prompt.
run_trip() {
  delay=$1 bytewise=$2 release=${3:-}
  run_dir="$screens/$delay-$bytewise${release:+-$release}"
  mkdir -p "$run_dir"
  notes="$run_dir/notes"
  mkdir -p "$notes"
  tmux_start "$(command -v python3)" "$here/slow_terminal.py" "$notes" "$delay" "$bytewise" "$program"
  tmux_wait_text 5 32 "Tankora 4.4"
  snap title
  at title
  tmux_keys Space
  tmux_wait_text 8 29 "Choose fuel units"
  snap units
  at units
  tmux_keys g
  tmux_wait_text 12 25 "Miles done ? "
  tmux_type "312"
  tmux_wait_text 12 38 "312"
  at miles
  tmux_type ".5"
  tmux_wait_text 12 38 "312.5"
  snap miles
  tmux_keys Enter
  tmux_wait_text 14 25 "Number of Gallons used? "
  tmux_type "10.25"
  tmux_keys Enter
  tmux_wait_text 23 59 "(Q) to Quit."
  at quit
  # The late answers have all come by now, in the middle of the run.
  wait_answered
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
for run in "300 0" "1000 0" "5000 0" "300 1" "1000 1" "-1 0 title" "-1 1 units" "-1 0 miles" \
           "-1 1 miles" "-1 0 quit"; do
  # shellcheck disable=SC2086
  run_trip $run
  read -r d b r <<<"$run"
  failed_before=$failures
  what="answers $d ms late, bytewise $b"
  [[ $d == -1 ]] && what="answers held until the $r, bytewise $b"
  for name in title units miles results farewell log; do
    if ! cmp -s "$screens/0-0/$name" "$run_dir/$name"; then
      fail "$what: the $name differs from the prompt run:
$(diff "$screens/0-0/$name" "$run_dir/$name")"
    fi
  done
  ((failures == failed_before)) && echo "ok: $what: the same screens and log"
done

# The reproducer: the answer typed into the terminal, at the title and at the unit choice.
answer=(1b 5f 47 69 3d 33 31 3b 4f 4b 1b 5c)
failed_before=$failures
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
((failures == failed_before)) && echo "ok: a kitty answer at the title and the unit choice is no key"

end_checks "ok: late answers are never keys"
