#!/usr/bin/env bash
# The results view as a whole process against its yardsticks, over realistic logs:
#   bash bench/whole_process.sh [BUILD] [RECORDS...]     (default: build, 1000000 10000000)
# For each size: the headless render of one trip up to the statistics (append, four read passes,
# the drawing) against three passes of bare 512-byte reads of the same file, and against mawk
# summing the first field of every line; each pair alternated in one farm-bench run, its median
# ratio printed. With BASELINE_RENDER=PATH, also against another build's render (another
# branch, or the same source built with other flags).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000 10000000)
runs=${RUNS:-11}
for tool in farm-bench mawk; do
  command -v "$tool" >/dev/null || { echo "whole_process: $tool is not installed" >&2; exit 1; }
done
render=$build/tankora_render
keys=("text: " "text:g" "text:300" "enter" "text:10" "enter")
work=$(mktemp -d /tmp/tankora-whole-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Both wall times and the ratio of A over B (min, median, max; the median is the figure).
ratio() {
  farm-bench -n "$runs" --warmup 2 --timeout 1800 "$@" |
    mawk '/^(A|B) wall s|^A\/B wall|^A\/B cpu|exit/ { print; found = 1 }
          END { if (!found) print "(farm-bench gave no figures)" }'
}

for records in "${sizes[@]}"; do
  dir=$work/$records
  mkdir -p "$dir"
  "$build/bench/write_realistic_log" "$records" > "$dir/mileage.dat"
  cd "$dir"
  # Each run appends its trip: the log grows by one record a run, nothing the figures feel.
  echo "== $records records ($(stat -c %s mileage.dat) bytes)"
  echo "-- view over three passes of bare 512-byte reads"
  ratio --vs "$build/bench/block_reads mileage.dat" -- "$render" /dev/null "${keys[@]}"
  echo "-- view over mawk's sum"
  ratio --vs "mawk -F, '{ sum += \$1 } END { print sum }' mileage.dat" -- "$render" /dev/null "${keys[@]}"
  if [ -n "${BASELINE_RENDER:-}" ]; then
    echo "-- view over $BASELINE_RENDER"
    ratio --vs "$BASELINE_RENDER /dev/null 'text: ' text:g text:300 enter text:10 enter" \
      -- "$render" /dev/null "${keys[@]}"
  fi
  cd "$root"
done
