#!/usr/bin/env bash
# Runs the headless host on the data the build packed into the Sewers arena
# (Startup.ini [Debug] game_mode, with arena_challenge the first Sewers
# challenge) and checks that the challenge starts on the local session: the
# challenge is selected, the arena flow sets up, the challenge's room logics
# and the first stage's logic start (the host trace names every level
# logic's start), and no run logs an Error. A challenge id of 0,
# or one that names no challenge, selects nothing (the second with one
# Warning) and the arena mode still starts (its art set-up starts the
# biome's art record).
# Usage: solvane_arena.sh SOLVANE WORK_FOLDER
set -u
solvane="$1"
work="$2"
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
