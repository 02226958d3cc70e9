#!/usr/bin/env bash
# Runs the headless host, with an empty player folder, into the rooftops
# tutorial (Startup.ini [Debug] game_mode) for 15 seconds of play: the
# first room's opening readies the hero and hands over to the walk, whose
# camera sweep ends 5 s later with the move prompt. The trace shows the
# match in the tutorial's mode and the prompt's banner; the analytics cache
# the run leaves holds the tutorial's start and its first two milestones, in
# order; no Error line.
# Usage: solvane_tutorial_room1.sh SOLVANE WORK_FOLDER
set -u
solvane="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

printf '[Debug]\ngame_mode=*GameMode_Rogue_Tutorial*\n' >"$work/play.ini"
: >"$work/play.events"

scenario="the first room's opening and walk"
"$solvane" --config "$work/play.ini" --events "$work/play.events" --fps 0 --frames 900 --trace "$work/run.trace" \
  >"$work/run.out" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
errors=$(grep -e "Error:" "$work/run.out" | grep -v -e "Error: 'Record not found'")
[ -z "$errors" ] || fail "an Error line: $(printf '%s\n' "$errors" | head -1)"
expect_line "$work/run.trace" "in-game match set up local in *GameMode_Rogue_Tutorial*"
grep -q -F -e 'announcement show skin 0 text "Move with the left stick or WASD"' "$work/run.trace" \
  || fail "no move prompt in the trace"

scenario="the tutorial's analytics"
cache=$(grep -r -l -a -e "ftux_started" "$XDG_DATA_HOME" 2>/dev/null | head -1)
if [ -z "$cache" ]; then
  fail "no analytics cache holds ftux_started"
else
  order=$(grep -a -o -e "ftux_started" -e "Tutorial_Rooftops_[0-9][0-9]_[A-Za-z0-9]*" "$cache" | uniq | tr '\n' ' ')
  [ "$order" = "ftux_started Tutorial_Rooftops_01_Initialization Tutorial_Rooftops_02_TrainingDummySpawned " ] \
    || fail "the milestones are: $order"
fi

finish "tutorial room 1"
