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

scenario="the tray of the local hero"
play_from_menu tray 30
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
