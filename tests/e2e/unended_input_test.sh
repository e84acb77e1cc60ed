#!/usr/bin/env bash
# Bytes from the terminal that would trap a run: a string (OSC, DCS) that never ends at the
# miles prompt gives back the keys after it (Enter and Ctrl-C at once, typed text after a
# pause); an answer whose parts come 200 ms apart, cut right after its ESC or its introducer,
# leaves the field as it was typed; and a 1 MB DCS without an end at start-up leaves the title
# working. The lone ESC's split is played by slow_terminal.py with the start-up's answers still
# on their way, the only time a lone ESC waits for more.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/tool_lib.sh"
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
command -v python3 >/dev/null || unavailable "python3 is not installed"
trap 'tmux_cleanup' EXIT

# A person's pause, longer than an answer's parts may lie apart (KeyDecoder::kAnswerGap).
person_pause() { sleep 0.6; }
# The pause between the parts of an answer over a link with jitter.
link_gap() { sleep 0.2; }

# expect_field TEXT WHAT: the miles field holds TEXT, the cursor mark right after it.
expect_field() {
  local want="Miles done ? $1█" i
  for ((i = 0; i < 50; i++)); do
    [[ "$(tmux_text 12 25 ${#want})" == "$want" ]] && return 0
    sleep 0.1
  done
  fail "$2: the field reads \"$(tmux_text 12 25 30)\", not \"$want\""
}

to_miles() {
  tmux_wait_text 5 32 "Tankora 4.4"
  tmux_keys Space
  tmux_wait_text 8 29 "Choose fuel units"
  tmux_keys g
  tmux_wait_text 12 25 "Miles done ? "
}

# Strings that never end, at the miles and the fuel prompts.
failed_before=$failures
tmux_start "$program"
to_miles
tmux_type_taken $'\e]0;t'
person_pause
tmux_type "300"
expect_field 300 "an OSC without an end, a pause, then 300"
tmux_keys Enter
tmux_wait_text 14 25 "Number of Gallons used? "
tmux_type_taken $'\eP'"q#0"
tmux_keys C-c
tmux_wait_text 14 49 "*Break*"
tmux_keys x
tmux_wait_exit
tmux_expect_terminal_restored
((failures == failed_before)) && echo "ok: an OSC and a DCS without an end give back the keys after them"
tmux_cleanup

# Answers split after their introducer, 200 ms between the parts, between typed keys.
failed_before=$failures
tmux_start "$program"
to_miles
splits=(
  $'\e[' '12;40R'
  $'\e]' $'0;t\a'
  $'\e_' $'Gi=31;OK\e\\'
  $'\eP' $'1$r0m\e\\'
)
for ((i = 0; i < ${#splits[@]}; i += 2)); do
  what="$(printf %q "${splits[i]}") | $(printf %q "${splits[i + 1]}")"
  tmux_type "3"
  expect_field 3 "$what: the first key"
  tmux_type_taken "${splits[i]}"
  link_gap
  tmux_type "${splits[i + 1]}"
  tmux_type "00"
  expect_field 300 "$what"
  tmux_keys BSpace BSpace BSpace
  expect_field "" "$what: the field emptied"
done
tmux_keys C-c
tmux_wait_text 12 38 "*Break*"
tmux_keys x
tmux_wait_exit
tmux_cleanup
((failures == failed_before)) && echo "ok: answers split after their introducer are no keys"

# The lone ESC's split while the start-up's answers are on their way (held by the slow
# terminal); then a 1 MB DCS that never ends at the title, and Enter right after it.
notes="$(mktemp -d "${TMPDIR:-/tmp}/tankora-unended.XXXXXX")"
trap 'tmux_cleanup; rm -rf "$notes"' EXIT
failed_before=$failures
tmux_start "$(command -v python3)" "$here/slow_terminal.py" "$notes" -1 0 "$program"
to_miles
tmux_type "3"
expect_field 3 "before the lone ESC's split"
# The device attributes of a terminal without pictures, the fence of the start-up queries.
echo "split 200 1b 5b3f36323b323263" >"$notes/control"
for ((i = 0; i < 50; i++)); do
  [[ -s $notes/sent ]] && break
  sleep 0.1
done
[[ -s $notes/sent ]] || fail "the split answer was not sent"
tmux_type "00"
expect_field 300 "ESC | [?62;22c with the answers due"
echo release >"$notes/control"
tmux_keys C-c
tmux_wait_text 12 41 "*Break*"
tmux_keys x
tmux_wait_exit
tmux_cleanup
((failures == failed_before)) && echo "ok: an answer split after its ESC while answers are due is no key"

rm -f "$notes/sent" "$notes/control"
failed_before=$failures
tmux_start "$(command -v python3)" "$here/slow_terminal.py" "$notes" 0 0 "$program"
tmux_wait_text 5 32 "Tankora 4.4"
echo "dcs 1048576" >"$notes/control"
for ((i = 0; i < 300; i++)); do
  [[ -s $notes/sent ]] && break
  sleep 0.1
done
[[ -s $notes/sent ]] || fail "the 1 MB DCS was not sent within 30 s"
sent_at=$(date +%s%N)
# Enter ends the string and is a key: before, the string held every key for as long as it went
# on. How quickly is a figure, printed, not a check.
tmux_keys Enter
tmux_wait_text 8 29 "Choose fuel units" 5
elapsed_ms=$((($(date +%s%N) - sent_at) / 1000000))
tmux_break_at_miles
((failures == failed_before)) && echo "ok: a 1 MB DCS without an end at start-up: the title took Enter after $elapsed_ms ms"

end_checks "ok: strings that never end and split answers never trap a run"
