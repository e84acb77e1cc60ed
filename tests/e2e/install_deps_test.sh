#!/usr/bin/env bash
# The one installer of Debian packages, scripts/install-deps.sh, on a copy of the scripts with
# package lists of its own and an apt-get that only records what it is asked: the build set
# (make run) asks for the missing packages of scripts/packages-build.txt alone, the test set for
# those of both lists; it says what it installs and why, apt-get's own output is shown, a
# failed install is tried again once after an update, a package still missing fails the run
# under CI=true, and someone who is not root is told the command instead.
#
# Arguments: the program, the build directory (neither is used).
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
source "$(dirname "$0")/tool_lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/tankora-install-deps.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tree/scripts/setup.d" "$work/bin"
cp "$source_dir/scripts/install-deps.sh" "$work/tree/scripts/"
printf '# the build set\nbuild-present\t/\nbuild-missing\t%s/never-there\n' "$work" \
  >"$work/tree/scripts/packages-build.txt"
printf '# the test set\ntest-present\tsh\ntest-missing\ttankora-no-such-command\n' \
  >"$work/tree/scripts/packages.txt"
# A set-up step of the tests, which only the test set runs.
printf 'echo "set-up step ran"\n' >"$work/tree/scripts/setup.d/step.sh"

# The recording apt-get: each call's arguments on a line of calls; "install" prints a progress
# line and fails when FAKE_APT_FAIL_FIRST is set and no update came before it.
cat >"$work/bin/apt-get" <<EOF
#!/usr/bin/env bash
echo "\$*" >>"$work/calls"
case "\$1" in
  update) : >"$work/updated"; echo "Reading package lists... Done" ;;
  install)
    if [ -n "\${FAKE_APT_FAIL_FIRST:-}" ] && [ ! -e "$work/updated" ]; then
      echo "E: Unable to locate package" >&2; exit 100
    fi
    echo "Unpacking \${*: -1} ..." ;;
esac
EOF
chmod +x "$work/bin/apt-get"

# run SET [ENVIRONMENT...]: the installer as root with the recording apt-get; sets status and
# output (both streams), and calls.
run() {
  local set=$1
  shift
  rm -f "$work/calls" "$work/updated"
  output=$(env PATH="$work/bin:$PATH" "$@" bash "$work/tree/scripts/install-deps.sh" "$set" 2>&1)
  status=$?
  calls=$(cat "$work/calls" 2>/dev/null)
}

if [ "$(id -u)" -eq 0 ]; then
  # Set | the packages asked for | what the message says they are for | whether set-up runs
  for entry in "build|build-missing|to build and run tankora|no" \
               "test|build-missing test-missing|to build tankora and run its tests|yes"; do
    IFS='|' read -r set packages purpose setup <<<"$entry"
    run "$set" CI=
    [ "$status" -eq 0 ] || fail "the $set set without CI ended with status $status"
    [ "$calls" == "install -y --no-install-recommends $packages" ] ||
      fail "the $set set asked apt-get for: $calls"
    count=$(wc -w <<<"$packages")
    grep -qx "Installing $count Debian package(s) $purpose: $packages" <<<"$output" ||
      fail "the $set set does not say what it installs and why: $output"
    grep -qx "Unpacking ${packages##* } ..." <<<"$output" || fail "apt-get's output is hidden: $output"
    ran=no
    grep -q "set-up step ran" <<<"$output" && ran=yes
    [ "$ran" == "$setup" ] || fail "the $set set's set-up steps ran: $ran, not $setup"
  done

  run build CI= FAKE_APT_FAIL_FIRST=1
  [ "$calls" == "install -y --no-install-recommends build-missing
update
install -y --no-install-recommends build-missing" ] ||
    fail "a failed install was not tried again after an update: $calls"

  # The fake apt-get installs nothing: the package is still missing, which CI does not forgive.
  run build CI=true
  [ "$status" -eq 1 ] || fail "a package still missing under CI=true ended with status $status"
  grep -q "missing Debian packages to build and run tankora: build-missing" <<<"$output" ||
    fail "the still missing package is not named: $output"
fi

# Not root: nothing is installed, and the command to do it is given.
if command -v setpriv >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then
  chmod -R a+rX "$work"
  rm -f "$work/calls"
  output=$(setpriv --reuid=65534 --regid=65534 --clear-groups \
             env PATH="$work/bin:$PATH" CI= bash "$work/tree/scripts/install-deps.sh" build 2>&1)
  status=$?
  [ ! -e "$work/calls" ] || fail "someone who is not root ran apt-get"
  [ "$status" -eq 0 ] || fail "the build set run by someone who is not root ended with status $status"
  grep -qx "install them as root: apt-get install --no-install-recommends build-missing" <<<"$output" ||
    fail "someone who is not root is not told the command: $output"
elif [ "$(id -u)" -ne 0 ]; then
  run build CI=
  [ -z "$calls" ] || fail "someone who is not root ran apt-get: $calls"
  grep -qx "install them as root: apt-get install --no-install-recommends build-missing" <<<"$output" ||
    fail "someone who is not root is not told the command: $output"
fi

# The real lists: no package is in both, and each line is a package, a tab and its probe.
for list in packages-build.txt packages.txt; do
  awk -F'\t' '!/^#/ && NF && (NF != 2 || $1 !~ /^[a-z0-9][a-z0-9+.-]+$/) { print FILENAME ": " $0; bad = 1 }
              END { exit bad }' "$source_dir/scripts/$list" || fail "a line of $list is not package<TAB>probe"
done
both=$(comm -12 <(grep -v '^#' "$source_dir/scripts/packages-build.txt" | cut -f1 | sort) \
                <(grep -v '^#' "$source_dir/scripts/packages.txt" | cut -f1 | sort))
[ -z "$both" ] || fail "packages in both sets: $both"

end_checks "ok"
