#!/usr/bin/env bash
# Damaged logs of a gigabyte read with bounded memory. Each mileage.dat is streamed into a
# temporary directory, read by the log read driver as the count-and-sum pass reads it, and
# removed again. The outcomes follow from the reading rules:
#  - one endless number field "1111...": the field runs to the end of the data and its value is
#    beyond the double range: "Overflow" (6);
#  - a double quote and then endless text without a closing one, as the whole file: a quote does
#    not delimit the number field, so that field runs to the end of the data and reads as 0; the
#    text field then meets the end: "Input past end of file" (62);
#  - a sound figure and then an endless quoted date: the record reads as 29.5 with the date's
#    first 255 bytes (all the reader keeps of a text), and the end-of-file test then ends the pass.
# The peak resident memory of every read must stay under 16 MB. The three files (3 GB) are
# written and read side by side.
# Arguments: the program (unused), the build directory.
set -euo pipefail
build=$2
driver=$build/tests/fuzz/log_read_driver
[[ -x $driver ]] || { echo "FAIL: $driver is missing"; exit 1; }
size=$((1024 * 1024 * 1024))
limit_kb=$((16 * 1024))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# endless <byte> <count>: the byte repeated, streamed.
endless() { head -c "$2" /dev/zero | tr '\0' "$1"; }

# run <case> <prefix> <byte>: writes the case's mileage.dat in a folder of its own, reads it and
# keeps what the driver printed and how long it took. The cases run side by side.
run() {
  local dir=$work/$1 started
  mkdir -p "$dir"
  { printf '%s' "$2"; endless "$3" "$size"; } > "$dir/mileage.dat"
  started=$(date +%s)
  (cd "$dir" && "$driver") > "$dir/output"
  echo $(($(date +%s) - started)) > "$dir/seconds"
  rm -f "$dir/mileage.dat"
}

# check <case> <title> <expected output without the memory line>
check() {
  local dir=$work/$1 output peak
  output=$(grep -v '^peak_rss_kb' "$dir/output")
  peak=$(sed -n 's/^peak_rss_kb //p' "$dir/output")
  if [[ $output != "$3" ]]; then
    echo "FAIL $2: read gave"
    echo "$output"
    echo "expected"
    echo "$3"
    failed=1
  elif [[ -z $peak ]] || ((peak >= limit_kb)); then
    echo "FAIL $2: peak memory ${peak:-unknown} kB, limit ${limit_kb} kB"
    failed=1
  else
    echo "ok   $2: ${peak} kB peak, $(cat "$dir/seconds") s"
  fi
}

run number "" 1 &
run quote '"' x &
run date '29.5,"' x &
wait

failed=0
check number "endless number field" "error 6"
check quote "file of one unclosed quote" "error 62"
check date "record with an endless quoted date" "record 29.5 255 xxxxxxxxxxxxxxxxxxxx
end"
exit $failed
