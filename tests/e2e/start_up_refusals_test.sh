#!/usr/bin/env bash
# What a host can hand the program that it must not trust: a terminfo entry whose cursor address
# takes text (refused in one line, no crash), too few file handles (a reason line naming the
# lack), and control bytes in the working directory's name and in DISPLAY (standard error shows
# them escaped, so that they cannot set the terminal's title or ring its bell).
# Arguments: the program, the build directory.
source "$(dirname "$0")/tmux_lib.sh"
source "$(dirname "$0")/tool_lib.sh"
source "$(dirname "$0")/hostile_lib.sh"
program="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
command -v tic >/dev/null || unavailable "tic is not installed"

# no_raw_control_bytes WHAT: standard error holds no control byte but the line feeds.
no_raw_control_bytes() {
  if LC_ALL=C grep -q '[[:cntrl:]]' <(tr -d '\n' <"$HOSTILE_STDERR"); then
    fail "$1: standard error holds raw control bytes: $(od -c "$HOSTILE_STDERR" | head -5)"
  fi
}

# A cursor address with %s, from a database of the test's own.
failed_before=$failures
printf 'tankora-text-cup|a cursor address that takes text,\n\tcols#80, lines#25,\n\tcup=\\E[%%p1%%s;%%p2%%dH,\n' \
  >"$HOSTILE_DIR/entry"
tic -o "$HOSTILE_DIR/terminfo" "$HOSTILE_DIR/entry" || fail "tic could not compile the entry"
hostile_start "export TERMINFO='$HOSTILE_DIR/terminfo' TERM=tankora-text-cup" "$program"
tmux_wait_exit
[[ $TMUX_EXIT_STATUS == 1 ]] || fail "cup with %s: exit status $TMUX_EXIT_STATUS, not 1"
expect_stderr_line "tankora: the terminal's entry (TERM=tankora-text-cup) places the cursor in a form this program cannot fill in (cup=\\e[%p1%s;%p2%dH); use another TERM"
tmux_expect_terminal_restored
tmux_cleanup
((failures == failed_before)) && echo "ok: a cursor address that takes text is refused in one line"

# Five file handles: the terminal session's wake-up pipe cannot be made.
failed_before=$failures
hostile_start "ulimit -n 5" "$program"
tmux_wait_exit
[[ $TMUX_EXIT_STATUS == 1 ]] || fail "ulimit -n 5: exit status $TMUX_EXIT_STATUS, not 1"
expect_stderr_line "Illegal function call in module TANKORA  at address 1000:0023"
expect_stderr_line "tankora: /dev/tty: the terminal could not be set up (Too many open files)"
tmux_expect_terminal_restored
tmux_cleanup
((failures == failed_before)) && echo "ok: too few file handles end with a reason line"

# A working directory with ESC and BEL in its name, and a log there that is a directory.
failed_before=$failures
hostile_start 'd=$(printf "esc\033]0;PWNED\007dir"); mkdir "$d" && cd "$d" && mkdir mileage.dat' "$program"
tmux_type_trip g 300 10
wait_screen_has "Hit any key to return to system"
tmux_keys Space
tmux_expect_end 1
grep -qF 'esc\e]0;PWNED\x07dir/mileage.dat' "$HOSTILE_STDERR" ||
  fail "the path is not shown escaped: $(cat -v "$HOSTILE_STDERR")"
no_raw_control_bytes "a working directory with ESC and BEL"
tmux_cleanup
((failures == failed_before)) && echo "ok: a working directory's control bytes are shown escaped"

# A display name with control bytes: the window's refusal shows them escaped.
failed_before=$failures
hostile_start "export DISPLAY=\$(printf ':\\033]0;PWNED\\007') TERM=xterm-256color" "$program"
tmux_wait_text 5 32 "Tankora 4.4"
tmux_keys Space
tmux_break_at_miles
grep -q 'using the terminal' "$HOSTILE_STDERR" || fail "no window refusal: $(cat -v "$HOSTILE_STDERR")"
no_raw_control_bytes "DISPLAY with ESC and BEL"
grep -qF ':\e]0;PWNED\x07' "$HOSTILE_STDERR" || fail "DISPLAY is not shown escaped: $(cat -v "$HOSTILE_STDERR")"
tmux_cleanup
((failures == failed_before)) && echo "ok: a display name's control bytes are shown escaped"

# A refusal of the window in the environment that this process did not set itself: ignored.
failed_before=$failures
hostile_start "export TANKORA_WINDOW_REFUSED='planted reason' DISPLAY=:97 TERM=xterm-256color" "$program"
tmux_wait_text 5 32 "Tankora 4.4"
tmux_keys Space
tmux_break_at_miles
grep -q 'planted reason' "$HOSTILE_STDERR" && fail "an inherited window refusal was taken: $(cat "$HOSTILE_STDERR")"
grep -q 'DISPLAY=:97' "$HOSTILE_STDERR" || fail "the window was not tried: $(cat "$HOSTILE_STDERR")"
tmux_cleanup
((failures == failed_before)) && echo "ok: a window refusal from the environment is no refusal"

end_checks "ok: start-up refusals are told in words, with nothing raw on standard error"
