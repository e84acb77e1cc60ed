#!/usr/bin/env bash
# Bytes that are no keys cost the program time in proportion to their size, and no redraws: at
# the unit choice (where every key the program takes redraws the view), a 100 KB APC string that
# never ends, a device attributes answer of 200,000 parameters, and 8 s of bytes that are no keys
# at 2 MB a second, a fast link's rate (C1 strings, stray UTF-8 bytes, unknown and malformed
# control sequences, answers), each cost the program under 0.5 s of CPU time, counted from /proc
# (a bound on the work done, not a timing). The keys typed after each still act: Up ends what
# was left open, and "l" chooses litres.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/tool_lib.sh"
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
here="$(cd "$(dirname "$0")" && pwd)"
command -v python3 >/dev/null || unavailable "python3 is not installed"
notes_root="$(mktemp -d "${TMPDIR:-/tmp}/tankora-flood.XXXXXX")"
trap 'tmux_cleanup; rm -rf "$notes_root"' EXIT

# The CPU time the program has used, in clock ticks (user and system).
cpu_ticks() {
  local stat
  stat=$(cat "/proc/$1/stat") || fail "no process $1"
  # The fields after the command name, which is in parentheses and may hold blanks.
  stat=${stat##*) }
  read -r -a fields <<<"$stat"
  echo $((fields[11] + fields[12]))
}

ticks_per_second=$(getconf CLK_TCK)

# flood NAME COMMAND: at the unit choice, sends COMMAND's bytes to the program, then Up and "l";
# fails unless the litres prompt comes and the program used under 0.5 s of CPU meanwhile.
flood() {
  local name=$1 command=$2 notes pid before after used_ms i
  notes="$notes_root/$name"
  mkdir -p "$notes"
  tmux_start "$(command -v python3)" "$here/slow_terminal.py" "$notes" 0 0 "$program"
  tmux_wait_text 5 32 "Tankora 4.4"
  tmux_keys Space
  tmux_wait_text 8 29 "Choose fuel units"
  pid=$(cat "$notes/pid")
  before=$(cpu_ticks "$pid")
  echo "$command" >"$notes/control"
  for ((i = 0; i < 300; i++)); do
    [[ -s "$notes/sent" ]] && break
    sleep 0.1
  done
  [[ -s "$notes/sent" ]] || fail "$name: the bytes were not all sent within 30 s"
  tmux_keys Up l
  tmux_wait_text 12 25 "Miles done ? "
  after=$(cpu_ticks "$pid")
  used_ms=$(((after - before) * 1000 / ticks_per_second))
  ((used_ms < 500)) || fail "$name: the program used $used_ms ms of CPU time, not under 500"
  [[ "$(tmux_text 12 25 14)" == "Miles done ? █" ]] || fail "$name: the miles field is not empty"
  tmux_type 100
  tmux_keys Enter
  tmux_wait_text 14 25 "Number of litres used? "
  kill -TERM "$pid"
  tmux_wait_exit
  tmux_cleanup
  echo "ok: $name: $used_ms ms of CPU time for $(cut -d' ' -f2 "$notes/sent") bytes"
}

flood "a 100 KB APC string that never ends" "apc 100000"
flood "a device attributes answer of 200,000 parameters" "attributes 200000"
flood "8 s of bytes that are no keys at 2 MB/s" "garbage 8 2000000"

end_checks "ok: floods of bytes that are no keys cost little"
