#!/usr/bin/env bash
# Runs the headless host on the data the build packed into the first level
# and checks that the touch ability tray follows the local hero: once the
# hero spawns, the host trace's tray line shows the four buttons ready
# (primary, special, tool and dash in state 2, no countdown; the special
# counts its two charges, the others hold one and count none), and the run
# logs no Error.
# Usage: solvane_touch_tray.sh SOLVANE WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

# The centre of the menu's "Play" button in the view's points.
events="$work/events.txt"
printf 'frame 2: touch began 1 422 226\nframe 3: touch ended 1 422 226 1\n' >"$events"

scenario="the tray of the local hero"
install_run tray Data
"$work/tray/solvane" --frames 30 --fps 0 --set scale=1 --set native_scale=1 --events "$events" \
  --trace "$work/tray.trace" >"$work/tray.out" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
grep -q '^coordinator flow 3 in-game$' "$work/tray.trace" || fail "the tap on \"Play\" started no run"
spawned=$(grep -n -m1 '^in-game local player spawned$' "$work/tray.trace" | cut -d: -f1)
if [ -z "$spawned" ]; then
  fail "the local hero never spawned"
else
  ready='tray primary 2 "" "" special 2 "" "2" tool 2 "" "" dash 2 "" ""'
  tail -n +"$spawned" "$work/tray.trace" | grep -q -x -F -e "$ready" ||
    fail "no line \"$ready\" after the spawn: $(grep '^tray ' "$work/tray.trace" | tail -1)"
fi
while IFS= read -r line; do
  fail "logged: $line"
done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$work/tray.out")

finish touch-tray
