#!/usr/bin/env bash
# Runs the headless host on the data the build packed into the Sewers arena
# (Startup.ini [Debug] game_mode, with arena_challenge the first Sewers
# challenge) and checks that the challenge starts on the local session: the
# challenge is selected, the arena flow sets up, the challenge's room logics
# and the first stage's logic start (the host trace names every level
# logic's start), and no run logs an Error. Played on, as a player and the
# test runs' player device play it, the challenge goes through its shop's
# vote and every stage to its victory and the group's return to the side
# hub. A challenge id of 0,
# or one that names no challenge, selects nothing (the second with one
# Warning) and the arena mode still starts (its art set-up starts the
# biome's art record).
# With "whole", only the challenge played to its end (tens of minutes
# under the sanitizers: a run of its own, labelled long); without, the
# others.
# Usage: solvane_arena.sh SOLVANE WORK_FOLDER [whole]
set -u
solvane="$1"
work="$2"
mode="${3:-}"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"
install_run arena Data

play_arena() { # name challenge frames [solvane args...]
  printf '[Debug]\ngame_mode=*GameMode_Rogue_Sewer_Island_Thin_Place*\narena_challenge=%s\n' "$2" >"$work/$1.ini"
  "$work/arena/solvane" --frames "$3" --fps 0 --config "$work/$1.ini" --trace "$work/$1.trace" "${@:4}" \
    >"$work/$1.out" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  grep -q '^local session starts in \*GameMode_Rogue_Sewer_Island_Thin_Place\*$' "$work/$1.trace" ||
    fail "the run is not in the Sewers arena"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$work/$1.out")
}
expect_out() { # name text
  grep -q -F -e "$2" "$work/$1.out" || fail "no \"$2\" in $1.out"
}

if [ "$mode" != whole ]; then
scenario="the first Sewers challenge"
# A pad whose left stick is held for a while once the hero is in play.
cat >"$work/stick.events" <<'EOF'
frame 70: pad connect 1 "Xbox One" Microsoft
frame 100: pad stick 1 left -1 0
frame 250: pad stick 1 left 0 0
EOF
play_arena sewers 0x16610501 900 --events "$work/stick.events"
expect_line "$work/sewers.trace" "arena challenge 16610501 selected"
expect_line "$work/sewers.trace" "level logic Rogue_ArenaFlow_Setup"
expect_line "$work/sewers.trace" "level logic Rogue_ArenaFlow"
expect_line "$work/sewers.trace" "level logic Arena_Room_Management"
# Every challenge opens on its shop, whose room logic is the first stage's.
expect_line "$work/sewers.trace" "level logic Arena_Room_Shop"
# The selected challenge starts with the flow's set-up; InitRun and the art
# set-up's InitChallenge start again, each start ending the previous one's
# room logics.
[ "$(grep -c '^level logic Arena_Room_Management$' "$work/sewers.trace")" -eq 3 ] ||
  fail "the challenge did not start from the selection, InitRun and InitChallenge"
# The hero enters play as in a chapter: placed at the challenge's respawn
# point (the shop's entry) and spawned there, which plays its spawn ability,
# before the level holds it while it waits for the other players; then the
# held stick moves it.
expect_line "$work/sewers.trace" "player gameEvent_onAbilityActivate hero Hero_Spawn"
grep -q -e '^player PktMoveTo hero ' "$work/sewers.trace" || fail "the held stick does not move the hero"

fi

if [ "$mode" = whole ]; then
scenario="the first Sewers challenge played to its end"
# The shop as a player plays it: S walks the hero from the shop's entry onto
# the middle flex-hex choice (0, 1) and a tap on the popup's Confirm (at the
# view's scale 1) votes for it; a local game runs no vote countdown, so that
# one vote settles the choice. Then the player device of the test runs
# takes the pad ("autoplay on"): it takes the shop's portal and fights each
# stage, the group moved on by every next-stage countdown, to the victory,
# after which the arena sends the group home to the side hub. The run stops
# a few seconds after the side hub's match is set up.
printf 'frame 150: key down 22\nframe 250: key up 22\nframe 330: touch began 2 422 340\nframe 331: touch ended 2 422 340 1\nframe 400: autoplay on\n' \
  >"$work/whole.events"
printf '[Debug]\ngame_mode=*GameMode_Rogue_Sewer_Island_Thin_Place*\narena_challenge=0x16610501\n' >"$work/whole.ini"
home='in-game match set up local in *GameMode_SubLair_Base*'
"$work/arena/solvane" --frames 40000 --fps 0 --config "$work/whole.ini" --events "$work/whole.events" \
  --set scale=1 --set native_scale=1 --trace "$work/whole.trace" >"$work/whole.out" 2>&1 &
whole_pid=$!
# At most 40 minutes; once home, 300 frames more.
deadline=$((SECONDS + 2400))
while kill -0 "$whole_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
  at=$(frame_of "$work/whole.trace" "$home")
  if [ -n "$at" ]; then
    last=$(grep -a -e '^input frame ' "$work/whole.trace" | tail -1 | awk '{ print $3 }')
    [ "${last:-0}" -lt $((at + 300)) ] || break
  fi
  sleep 2
done
kill "$whole_pid" 2>/dev/null
wait "$whole_pid"
while IFS= read -r line; do
  fail "logged: $line"
done < <(grep -a -E -e '\] (Error|Critical|Alert|Emergency): ' "$work/whole.out")
t="$work/whole.trace"
expect_line "$t" "arena challenge 16610501 selected"
# The shop: its room logic and greeting, the one vote and its settlement
# for the same choice, the chosen pack on the hero.
expect_line "$t" "level logic Arena_Room_Shop"
expect_line "$t" 'announcement show skin 0 text "The Break Room" subtext "Catch your breath and shop" glyph 0 sound "event:/UI/HUD/Announcement" duration 3.00'
[ "$(grep -a -c '^action 229 ActionSelectFlexHexChoice ' "$t")" -eq 1 ] || fail "the player did not vote once"
choice=$(grep -a -m1 '^action 229 ActionSelectFlexHexChoice hero choice ' "$t" | awk '{ print $6 }')
[ "$(grep -a -c '^action 230 ' "$t")" -eq 1 ] || fail "the vote was not settled once"
expect_line "$t" "action 230 ActionFlexHexVoteResult winner ${choice:-none}"
grep -a -q -e '^flex-hex granted hero flex [^ ]* held hex [^ ]* held$' "$t" || fail "the hero holds no chosen pack"
expect_line "$t" "autoplay on"
# The countdown to the last stage, the boss's.
expect_line "$t" 'announcement show skin 0 text "Boss in 3" subtext "" glyph 0 sound "" duration 3.00'
# The victory's end and the group's return to the side hub, in this order.
awk '$0 == "level logic ArenaMode_EndChallenge" && !e { e = NR }
  $0 == "level logic RogueResetRunData_OnSuccessfulRun_AndReturnToSublair" && !r { r = NR }
  $0 == "in-game match set up local in *GameMode_SubLair_Base*" && !h { h = NR }
  END { exit !(e && r && h && e < r && r < h) }' "$t" ||
  fail "the challenge did not end in its victory and the return to the side hub"
! grep -a -q -x -e 'level logic RogueResetRunData_OnDefeat_AndReturnToSublair' "$t" || fail "the challenge was lost"
  finish "arena challenge end"
  exit
fi

scenario="no challenge"
play_arena none 0 120
! grep -q "arena challenge .* selected" "$work/none.trace" || fail "a challenge was selected"
expect_line "$work/none.trace" "level logic Rogue_ArenaFlow_Setup"
# The art set-up still starts its own record (InitChallenge).
expect_line "$work/none.trace" "level logic Arena_Challenge_Sewer_Art_Setup"

scenario="an unknown challenge"
play_arena unknown 12345 120
! grep -q "arena challenge .* selected" "$work/unknown.trace" || fail "a challenge was selected"
expect_out unknown "arena_challenge 12345 names no arena challenge"

finish "arena"
