#!/usr/bin/env bash
# The first record of a new log against a failing file system, by strace's fault injection in
# the real program: flock failing with ENOLCK (no working locks: the trip is kept), the first
# fstat of the log failing with EIO, fdatasync interrupted (EINTR: retried, the trip kept), the
# close failing with ENOSPC once the record is on the medium (the trip kept, no report), a file
# system without unnamed files (a hidden file named by a link instead, and gone after), and
# kill -9 at the entry of every system call from the look for the log to its close: never an
# empty or partial mileage.dat; the record is there once it has been named, and not before.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/tool_lib.sh"
source "$(dirname "$0")/hostile_lib.sh"
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
command -v strace >/dev/null || unavailable "strace is not installed"
strace -o /dev/null true 2>/dev/null || unavailable "strace cannot trace here (no ptrace)"
record=$'^30,"[0-9]{2}-[0-9]{2}-[0-9]{4}"\r$'
run=0

# traced_start STRACE_ARGS...: the program under strace in a fresh working directory $work,
# the trace in $work.trace.
traced_start() {
  run=$((run + 1))
  work="$HOSTILE_DIR/w$run"
  mkdir -p "$work"
  hostile_start "cd '$work'" "$(command -v strace)" -f -y -o "$work.trace" "$@" "$program"
}

# to_results: the trip up to the results view, or to the error report there.
to_results() {
  tmux_type_trip g 300 10
  local i
  for ((i = 0; i < 100; i++)); do
    tmux_screen | grep -qE '\(Q\) to Quit\.|Hit any key to return to system' && return 0
    sleep 0.1
  done
  fail "$1: neither the results nor a report came"
}

# ended_or_results WHAT: the run killed (its status in $TMUX_EXIT_STATUS), or at the results
# because the kill met another call.
ended_or_results() {
  local i
  TMUX_EXIT_STATUS=
  for ((i = 0; i < 100; i++)); do
    if [[ -s $TMUX_STATE/status ]]; then
      TMUX_EXIT_STATUS=$(cat "$TMUX_STATE/status")
      return 0
    fi
    tmux_screen | grep -qE '\(Q\) to Quit\.' && return 0
    sleep 0.1
  done
  fail "$1: the run neither ended nor came to the results"
}

# expect_log WHAT RECORDS: the working directory holds mileage.dat with RECORDS whole records
# (0: no file at all), and nothing else.
expect_log() {
  local what=$1 records=$2 others
  others=$(find "$work" -mindepth 1 ! -name mileage.dat | head -3)
  [[ -z $others ]] || fail "$what: files left beside the log: $others"
  if ((records == 0)); then
    [[ ! -e $work/mileage.dat ]] || fail "$what: a log was left: $(od -c "$work/mileage.dat" | head -3)"
    return
  fi
  [[ -f $work/mileage.dat ]] || { fail "$what: no log"; return; }
  local lines
  lines=$(grep -cE "$record" "$work/mileage.dat")
  [[ $lines == "$records" && $(wc -l <"$work/mileage.dat") == "$records" ]] ||
    fail "$what: the log is not $records whole record(s): $(od -c "$work/mileage.dat" | head -3)"
}

# A baseline run: the system calls of the append, in order.
traced_start -e trace=all
to_results baseline
tmux_quit_run
expect_log baseline 1
tmux_cleanup
baseline="$work.trace"
pid=$(head -1 "$baseline" | cut -d' ' -f1)

# index_of NAME PATTERN: how many NAME calls the program has made up to the first one matching
# PATTERN, that one included.
index_of() {
  awk -v pid="$pid" -v name="$2" -v pattern="$3" '
    $1 == pid && index($2, name "(") == 1 { n++; if ($0 ~ pattern) { print n; exit } }' "$1"
}

# inject STEP NAME PATTERN ACTION: strace's ACTION at the NAME call matching PATTERN. The count
# comes from the baseline; terminal writes may fall differently, so the injected call is checked
# against the pattern and the count moved until it is the one. Leaves the run started.
inject() {
  local step=$1 name=$2 pattern=$3 action=$4 when tries hit
  when=$(index_of "$baseline" "$name" "$pattern")
  [[ -n $when ]] || { fail "$step: no $name matching $pattern in the baseline"; return 1; }
  for ((tries = 0; tries < 4; tries++)); do
    traced_start -e trace=all -e inject="$name:$action:when=$when"
    if [[ $action == signal=* ]]; then
      tmux_type_trip g 300 10
      ended_or_results "$step"
    else
      to_results "$step"
    fi
    hit=$(awk -v pid="$pid" -v name="$name" -v when="$when" '
      index($2, name "(") == 1 { n++; if (n == when) { print; exit } }' "$work.trace")
    if [[ $hit =~ $pattern ]]; then
      return 0
    fi
    # The call was one of the terminal's: the count moves towards the append's.
    tmux_cleanup
    pid=$(head -1 "$work.trace" | cut -d' ' -f1)
    if [[ -n $(index_of "$work.trace" "$name" "$pattern") ]] &&
       (($(index_of "$work.trace" "$name" "$pattern") < when)); then
      when=$((when - 1))
    else
      when=$((when + 1))
    fi
  done
  fail "$step: the injection never met the $name matching $pattern (the last met: ${hit:0:200})"
  return 1
}

# Faults the trip survives: the run goes on to the results, the log holds the one record.
faults=(
  "flock ENOLCK|flock|LOCK_EX|error=ENOLCK"
  "fdatasync EINTR|fdatasync|deleted|error=EINTR"
  "close ENOSPC after the record is on the medium|close|deleted|error=ENOSPC"
  "no unnamed files (O_TMPFILE EOPNOTSUPP): a hidden file is linked|openat|O_TMPFILE|error=EOPNOTSUPP|link[(][^)]*/[.]mileage[.]dat[.][0-9]+[.]new"
)
for fault in "${faults[@]}"; do
  IFS='|' read -r what name pattern action shown <<<"$fault"
  failed_before=$failures
  pid=$(head -1 "$baseline" | cut -d' ' -f1)
  inject "$what" "$name" "$pattern" "$action" || continue
  tmux_quit_run
  expect_log "$what" 1
  [[ -z $shown ]] || grep -qE "$shown" "$work.trace" || fail "$what: the trace has no $shown"
  tmux_cleanup
  ((failures == failed_before)) && echo "ok: $what: the trip is kept, once"
done

# The first fstat of the log is the first read pass's, after the record is named: the report
# comes at the results, and the trip is in the log.
failed_before=$failures
pid=$(head -1 "$baseline" | cut -d' ' -f1)
if inject "fstat EIO" newfstatat 'mileage\.dat>, ""' error=EIO; then
  wait_screen_has "Device I/O error in module TANKORA  at address 1000:0050"
  tmux_keys Space
  tmux_expect_end 1
  expect_log "fstat EIO" 1
  tmux_cleanup
  ((failures == failed_before)) && echo "ok: fstat EIO: reported, the trip kept, no empty log"
fi

# kill -9 at the entry of each call from the look for the log to its close. Before the name is
# given (linkat) nothing is there; from then on the whole record.
steps=(
  "openat|mileage\\.dat\", O_RDWR|0"
  "newfstatat|AT_FDCWD<[^>]*>, \"[^\"]*/w[0-9]+\",|0"
  "openat|O_TMPFILE|0"
  "flock|deleted|0"
  "write|deleted|0"
  "fdatasync|deleted|0"
  "linkat|mileage\\.dat|0"
  "openat|O_DIRECTORY|1"
  "fsync|/w[0-9]+>|1"
  "close|/w[0-9]+>\\)|1"
  "close|deleted|1"
)
failed_before=$failures
for step in "${steps[@]}"; do
  IFS='|' read -r name pattern records <<<"$step"
  pid=$(head -1 "$baseline" | cut -d' ' -f1)
  inject "kill -9 at $name $pattern" "$name" "$pattern" signal=SIGKILL || continue
  [[ $TMUX_EXIT_STATUS == 137 ]] || fail "kill -9 at $name: exit status $TMUX_EXIT_STATUS"
  expect_log "kill -9 at $name ($pattern)" "$records"
  tmux_cleanup
done
((failures == failed_before)) && echo "ok: kill -9 at each of ${#steps[@]} calls: never an empty or partial log"

end_checks "ok: the first record survives every fault injected"
