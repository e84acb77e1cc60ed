#!/usr/bin/env bash
# Inside tmux (with no configuration, -f /dev/null) and GNU screen (with the system's screenrc),
# each attached from an xterm under Xvfb, every run leaves the multiplexer as it found it: in
# each display mode (auto, picture, cells) and at each end (a whole run, Ctrl-C, an error end),
# the pane or window title, the status line and the xterm's title are the same before the run,
# while it runs and after it; and after the end the screen holds the end's report, the shell's
# next line and nothing of the program's, also where the alternate screen is ignored (GNU
# screen's default) and where it is kept (altscreen on). The run shows cells: neither multiplexer
# places a picture.
#
# Arguments: the program, the build directory.
set -uo pipefail

tankora=${1:?usage: multiplexer_clean_test.sh PROGRAM BUILD_DIR}
case "$tankora" in /*) ;; *) tankora="$PWD/$tankora" ;; esac

here=$(cd "$(dirname "$0")" && pwd)
source "$here/tool_lib.sh"
source "$here/xvfb_lib.sh"
for tool in Xvfb xdotool xterm tmux screen; do
  command -v "$tool" >/dev/null 2>&1 || unavailable "$tool is not installed"
done
[ -x "$tankora" ] || unavailable "$tankora is not built"

work=$(mktemp -d)
xterm_pid=""
socket="tankora-mux-$$-$RANDOM"
cleanup() {
  tmux -L "$socket" kill-server >/dev/null 2>&1
  screen -S "$socket" -X quit >/dev/null 2>&1
  [ -n "$xterm_pid" ] && kill "$xterm_pid" 2>/dev/null
  xvfb_stop
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# No user settings of either multiplexer or of the shell: a plain prompt, and the screens run
# in UTF-8 so that their copies of the screen can be read.
export HOME="$work/home" LC_ALL=C.UTF-8
mkdir -p "$HOME"
unset TMUX STY
# The program is $T in the shell, which starts in $work: the typed lines stay shorter than a row.
shell=(env -u DISPLAY -u WAYLAND_DISPLAY "PS1=\$ " "T=$tankora" bash --norc --noprofile)
cd "$work" || exit 1

# The multiplexer in use, by these functions: mux_screen (its screen as text, one line a row,
# trailing blanks cut), mux_state (everything a run must leave as it was), mux_send KEY (a key
# by tmux's names), mux_type TEXT.
kind=""

tmux_() { tmux -L "$socket" "$@"; }
xterm_title() { xdotool getwindowname "$window" 2>/dev/null; }

mux_screen() {
  case $kind in
    tmux) tmux_ capture-pane -p -t main ;;
    screen)
      rm -f "$work/hardcopy"
      screen -S "$socket" -p 0 -X hardcopy "$work/hardcopy"
      local _
      for _ in $(seq 50); do [ -s "$work/hardcopy" ] && break; sleep 0.05; done
      sed 's/ *$//' "$work/hardcopy"
      ;;
  esac
}

mux_state() {
  case $kind in
    # The status line as tmux draws it, from its formats (the clock's fields left unexpanded).
    tmux)
      tmux_ display -p -t main \
        'title=#{pane_title} window=#{window_name}#{window_flags} left=#{E:status-left} right=#{T:status-right}' |
        sed -E 's/[0-9]{2}:[0-9]{2} [0-9]{2}-[A-Za-z]{3}-[0-9]{2}/(clock)/'
      ;;
    screen) printf 'title=%s' "$(screen -S "$socket" -p 0 -Q title)" ;;
  esac
  # GNU screen shows its hard status in the xterm's title.
  printf ' xterm=%s\n' "$(xterm_title)"
}

mux_send() {
  case $kind in
    tmux) tmux_ send-keys -t main "$1" ;;
    screen)
      case $1 in
        Enter) screen -S "$socket" -p 0 -X stuff $'\r' ;;
        Space) screen -S "$socket" -p 0 -X stuff ' ' ;;
        C-c) screen -S "$socket" -p 0 -X stuff $'\003' ;;
        *) screen -S "$socket" -p 0 -X stuff "$1" ;;
      esac
      ;;
  esac
}

mux_type() {
  case $kind in
    tmux) tmux_ send-keys -t main -l -- "$1" ;;
    # screen would put its own variables' values for $NAME.
    screen) screen -S "$socket" -p 0 -X stuff "${1//\$/\\\$}" ;;
  esac
}

# Waits (10 s) until TEXT is on the screen; false if it never is.
wait_screen() {
  local text=$1 _
  for _ in $(seq 100); do
    mux_screen | grep -qF -- "$text" && return 0
    sleep 0.1
  done
  return 1
}

# Starts the multiplexer in an xterm of 80 x 26 cells (tmux keeps the last row for its status
# line), and waits for the shell's prompt and the xterm's window.
start_multiplexer() {
  kind=${1%% *}
  case $kind in
    tmux)
      tmux_ -f /dev/null new-session -d -s main -x 80 -y 25 "${shell[@]}" || return 1
      # A name of its own for the window: tmux would otherwise name it after the command that
      # runs, which the status line shows.
      tmux_ rename-window -t main shell
      xterm -geometry 80x26 -T tankora-mux -e tmux -L "$socket" attach -t main &
      ;;
    screen) xterm -geometry 80x25 -T tankora-mux -e screen -S "$socket" "${shell[@]}" & ;;
  esac
  xterm_pid=$!
  local _
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --pid "$xterm_pid" 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { fail "$kind: no xterm window"; return 1; }
  for _ in $(seq 100); do
    [ "$kind" = tmux ] && [ -n "$(tmux_ list-clients 2>/dev/null)" ] && mux_screen | grep -q '^\$' && return 0
    if [ "$kind" = screen ] && screen -S "$socket" -p 0 -Q title >/dev/null 2>&1; then
      # Each copy of the screen read back is announced in a message, which would hold every
      # command after it for msgwait's five seconds: messages go at once.
      screen -S "$socket" -X msgminwait 0
      screen -S "$socket" -X msgwait 0
      [ "$1" = "screen altscreen" ] && screen -S "$socket" -X altscreen on
      mux_screen | grep -q '^\$' && return 0
    fi
    sleep 0.1
  done
  fail "$kind: the shell did not start"
  return 1
}

stop_multiplexer() {
  tmux -L "$socket" kill-server >/dev/null 2>&1
  screen -S "$socket" -X quit >/dev/null 2>&1
  kill "$xterm_pid" 2>/dev/null
  wait "$xterm_pid" 2>/dev/null
  xterm_pid=""
}

# One run: MODE (auto, picture or cells) and END (whole, break or error).
run_case() {
  local mode=$1 end=$2 name="$multiplexer --display=$1, $2 end" status report
  runs=$((runs + 1))
  local dir="$work/$runs"
  mkdir -p "$dir"
  # An error end: a directory where the log should be, so the append after the entry fails.
  [ "$end" = error ] && mkdir "$dir/mileage.dat"
  mux_type "cd $work/$runs && clear && \$T --display=$mode; echo end \$?"
  wait_screen "echo end \$?" || { fail "$name: the command was not typed"; return; }
  local before
  before=$(mux_state)
  mux_send Enter
  wait_screen "Tankora 4.4" || { fail "$name: no title screen"; return; }
  [ "$(mux_state)" = "$before" ] || fail "$name: during the run: $(mux_state), before: $before"
  # Cells, not a picture: the title's text stands in the terminal's cells.
  mux_send Space
  wait_screen "Choose fuel units" || { fail "$name: no unit choice"; return; }
  mux_send g
  wait_screen "Miles done ?" || { fail "$name: no entry"; return; }
  case $end in
    break)
      mux_send C-c
      wait_screen "Hit any key to return to system" || { fail "$name: no break report"; return; }
      mux_send x
      status=130 report="*Break*"
      ;;
    whole | error)
      mux_type 300
      mux_send Enter
      wait_screen "Number of Gallons used?" || { fail "$name: no fuel entry"; return; }
      mux_type 10
      mux_send Enter
      if [ "$end" = error ]; then
        wait_screen "Hit any key to return to system" || { fail "$name: no error report"; return; }
        mux_send x
        status=1
        report="Path/File access error in module TANKORA  at address 1000:0050
tankora: $dir/mileage.dat: Is a directory"
      else
        wait_screen "(Q) to Quit." || { fail "$name: no results"; return; }
        mux_send q
        wait_screen "Thanks for using" || { fail "$name: no farewell"; return; }
        mux_send Space
        status=0 report=""
      fi
      ;;
  esac
  wait_screen "end $status" || { fail "$name: no end with status $status"; return; }
  [ "$(mux_state)" = "$before" ] || fail "$name: after the run: $(mux_state), before: $before"
  # Nothing of the program's is left; the report, the shell's line and its prompt stand each on
  # a line of its own from the top of the cleared screen (or of the main screen given back).
  local want got
  want=$( [ -n "$report" ] && printf '%s\n' "$report"; printf 'end %s\n$\n' "$status")
  for _ in $(seq 50); do
    got=$(mux_screen | sed '/^$/d')
    [ "$got" = "$want" ] && break
    sleep 0.1
  done
  [ "$got" = "$want" ] || fail "$name: the screen after the end is
$got
---- not ----
$want"
}

runs=0
xvfb_start 800x600
# GNU screen by default ignores the alternate screen; with altscreen on it keeps one.
for multiplexer in tmux screen "screen altscreen"; do
  start_multiplexer "$multiplexer" || continue
  for mode in auto picture cells; do
    for end in whole break error; do
      run_case "$mode" "$end"
    done
  done
  stop_multiplexer
done
end_checks "ok"
