#!/usr/bin/env bash
# The log on a hostile host: a file-size limit that the append would cross, a lock another
# program keeps, a working directory that may not be searched, and a standard error whose reader
# has gone. Each ends with the report on the screen, the key wait, status 1, the terminal given
# back and the log as it was; standard error repeats the report and then says, in the operating
# system's words, which file and why.
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/tool_lib.sh"
source "$(dirname "$0")/hostile_lib.sh"
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"

for tool in flock setpriv cmp; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is not installed"
done

# 56 records of 17 bytes and 4 of 18: exactly 1,024 bytes, one block of `ulimit -f 1`.
make_1024_byte_log() {
  local i
  for ((i = 0; i < 56; i++)); do printf '30,"01-05-1999"\r\n'; done
  for ((i = 0; i < 4; i++)); do printf '305,"01-06-1999"\r\n'; done
}

# From the title to the error report of the results view, then the key that ends the run.
run_into_error() {
  local report=$1
  tmux_type_trip g 300 10
  wait_screen_has "$report in module TANKORA  at address 1000:0050"
  wait_screen_has "Hit any key to return to system"
  tmux_keys Space
  tmux_expect_end 1
  expect_stderr_line "$report in module TANKORA  at address 1000:0050"
}

# A file-size limit: the write fails ("Disk full") instead of killing the process, and the log
# is byte for byte what it was.
hostile_start "ulimit -f 1" "$program"
make_1024_byte_log >"$TMUX_WORKDIR/mileage.dat"
make_1024_byte_log >"$HOSTILE_DIR/expected.dat"
[[ $(stat -c %s "$TMUX_WORKDIR/mileage.dat") == 1024 ]] || fail "the log is not 1,024 bytes"
run_into_error "Disk full"
cmp -s "$TMUX_WORKDIR/mileage.dat" "$HOSTILE_DIR/expected.dat" || fail "the log changed"
expect_stderr_line "tankora: $TMUX_WORKDIR/mileage.dat: File too large"
tmux_cleanup
echo "ok: a file-size limit is \"Disk full\" with the log put back"

# Another program keeps the lock of the log: "Permission denied" within 10 s, the log untouched.
hostile_start "" "$program"
printf '30,"01-05-1999"\r\n' >"$TMUX_WORKDIR/mileage.dat"
cp "$TMUX_WORKDIR/mileage.dat" "$HOSTILE_DIR/expected.dat"
flock "$TMUX_WORKDIR/mileage.dat" sleep 60 &
holder=$!
HOSTILE_ON_EXIT="kill $holder 2>/dev/null"
# The holder has the lock once an attempt that does not wait for it fails.
for ((try = 0; try < 200; try++)); do
  flock -n "$TMUX_WORKDIR/mileage.dat" true || break
  sleep 0.05
done
! flock -n "$TMUX_WORKDIR/mileage.dat" true || fail "the other program never took the lock"
started=$(date +%s)
tmux_type_trip g 300 10
wait_screen_has "Permission denied in module TANKORA  at address 1000:0050" 10
(($(date +%s) - started <= 10)) || fail "the lock conflict took more than 10 s"
wait_screen_has "Hit any key to return to system"
tmux_keys Space
tmux_expect_end 1
cmp -s "$TMUX_WORKDIR/mileage.dat" "$HOSTILE_DIR/expected.dat" || fail "the locked log changed"
expect_stderr_line "tankora: $TMUX_WORKDIR/mileage.dat: still locked by another program\
 (Resource temporarily unavailable)"
kill "$holder" 2>/dev/null
wait "$holder" 2>/dev/null
tmux_cleanup
echo "ok: a kept lock is \"Permission denied\" with the log untouched"

# A working directory that exists but may not be searched, as an ordinary user: root passes
# every permission check, so as root the program runs as nobody.
car="$HOSTILE_DIR/car"
mkdir -p "$car"
as_user=""
run_program=$program
if [[ $(id -u) == 0 ]]; then
  chown 65534:65534 "$car"
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
  # The build directory may lie where that user cannot go.
  run_program="$HOSTILE_DIR/tankora"
  cp "$program" "$run_program"
  chmod 755 "$run_program"
fi
chmod 600 "$car"
hostile_start "cd $car || exit 98" $as_user "$run_program"
run_into_error "Path/File access error"
expect_stderr_line "tankora: $car: Permission denied"
[[ ! -e "$car/mileage.dat" ]] || fail "a log was made in the unsearchable directory"
tmux_cleanup
chmod 755 "$car"
echo "ok: an unsearchable working directory is \"Path/File access error\""

# Standard error a pipe whose reader has gone: the report line is lost, nothing else.
hostile_start "exec 2> >(exit 0); sleep 0.2" "$program"
mkdir "$TMUX_WORKDIR/mileage.dat"
tmux_type_trip g 300 10
wait_screen_has "Path/File access error in module TANKORA  at address 1000:0050"
tmux_keys Space
tmux_wait_exit
[[ "$TMUX_EXIT_STATUS" == 1 ]] ||
  fail "with standard error closed the exit status is $TMUX_EXIT_STATUS, not 1"
tmux_expect_terminal_restored
tmux_cleanup
echo "ok: a closed standard error costs only the report line"
