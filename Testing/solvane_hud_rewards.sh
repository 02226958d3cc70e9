#!/usr/bin/env bash
# Runs the headless host in the sewers' first room on the data the build
# packed: Escape dismisses the mode selection, then S held walks the hero
# down the screen onto the room's reward pickup. The rewards manager's offer
# (action 200, a room offer to the hero) lands and reaches the in-game view's
# reward queue, which fills the Rewards screen's list (the host trace's store
# line: the screen, the offer's roll, the hero and at least one item; zoomed
# into the one power pack, one item per offered power) and puts the screen
# on the stack above the HUD (two entries); and the run logs no Error.
# Usage: solvane_hud_rewards.sh SOLVANE WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

events="$work/events.txt"
printf 'frame 60: key down 41\nframe 61: key up 41\nframe 100: key down 22\nframe 300: key up 22\n' >"$events"
printf '[Debug]\ngame_mode=*GameMode_Rogue_Sewers*\n' >"$work/sewers.ini"

scenario="the room reward's offer on the Rewards screen"
install_run rewards Data
"$work/rewards/solvane" --config "$work/sewers.ini" --frames 360 --fps 0 --events "$events" \
  --trace "$work/rewards.trace" >"$work/rewards.out" 2>&1
rc=$?
t="$work/rewards.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
grep -q '^in-game mode selection closed$' "$t" || fail "the mode selection was not dismissed"
landed=$(grep -n -m1 -E '^action 200 ActionRewards hero roll [0-9]+ mode 0 rewards [0-9] powers [0-9] upgrades [0-9]$' "$t")
offer=$(grep -n -m1 -E '^store Rewards offer [0-9]+ hero [0-9a-f]{8} zoom [0-9] items [1-9][0-9]*: \[' "$t" | cut -d: -f1)
if [ -z "$landed" ]; then
  fail "no room offer to the hero landed: $(grep '^action 200 ' "$t" | tail -1)"
elif [ -z "$offer" ]; then
  fail "no Rewards list was built: $(grep '^store ' "$t" | tail -1)"
else
  [ "${landed%%:*}" -lt "$offer" ] || fail "the Rewards list was built before the offer landed"
  list=$(sed -n "${offer}p" "$t")
  roll=$(sed -E 's/.* roll ([0-9]+) .*/\1/' <<<"$landed")
  powers=$(sed -E 's/.* powers ([0-9]) .*/\1/' <<<"$landed")
  [[ "$list" == "store Rewards offer $roll "* ]] || fail "the list is not of the landed roll $roll: $list"
  if [[ "$list" =~ " zoom 2 items "([0-9]+)":" ]]; then
    [ "${BASH_REMATCH[1]}" -eq "$powers" ] || fail "the power pack shows ${BASH_REMATCH[1]} items of $powers powers"
  fi
  tail -n +"$offer" "$t" | grep -q -x -F -e 'in-game screens 2 play menu closed' ||
    fail "the Rewards screen did not go on the stack after its list was built"
fi
grep -q '^store Store ' "$t" && fail "the shop's list was built in a room without a shop"
while IFS= read -r line; do
  fail "logged: $line"
done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$work/rewards.out")

finish hud-rewards
