#!/usr/bin/env bash
# Runs the headless host on the data the build packed into its first run and
# checks that the HUD shows the local hero: once the hero spawns, the host
# trace's portrait line, in touch control, names local player 0 in portrait
# 0 of the touch set (the set the touch layout shows), portraits 1 to 3
# empty, and coin bar 1 follows the same player, shown, with the amounts of
# its currencies 0, 1 and 16; and the run logs no Error.
# Usage: solvane_hud_players.sh SOLVANE WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

scenario="the portrait and coin bar of the local hero"
play_from_menu players 30
if [ -z "$spawned" ]; then
  fail "the local hero never spawned"
else
  shown='^hud control touch portraits touch local0 -(\(hidden\))? -(\(hidden\))? -(\(hidden\))?; .*; coin bar 1 local0 shown 0=[0-9]+ 1=[0-9]+ 16=[0-9]+;'
  tail -n +"$spawned" "$work/players.trace" | grep -q -E -e "$shown" ||
    fail "no portrait line with the local hero after the spawn: $(grep '^hud control ' "$work/players.trace" | tail -1)"
fi
while IFS= read -r line; do
  fail "logged: $line"
done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$work/players.out")

finish hud-players
