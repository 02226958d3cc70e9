#!/usr/bin/env bash
# Runs the headless host on the data the build packed into a chapter's own
# mode (Startup.ini [Debug] game_mode; the chapter loader never asks) and
# checks the mode selection: on a new player's first run it opens with
# nothing chosen, a tap on the story card closes it, the trace shows
# difficulty mode 1 and the player's local file "<current_player>
# .DifficultySelection.json" is written; the next run of the same player
# reads the choice and never opens the popup; and a player whose local file
# already holds challenge (a plain-text document written after the cloud's
# copy, so the merge keeps it) keeps it without the popup, as does a player
# named in its own settings file ("--userdata") whose local file holds a
# later story. No run logs an Error.
# Usage: solvane_mode_select.sh SOLVANE WORK_FOLDER
set -u
solvane="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"
# The player's folders stay in this check's own folder.
export HOME="$work/home"
export XDG_DATA_HOME="$work/home/.local/share"
support="$XDG_DATA_HOME/com.kiv.solvane"
mkdir -p "$HOME"
startup="$work/Startup.ini"
printf '[Debug]\ngame_mode=*GameMode_Rogue_Sewers*\n' >"$startup"

# The story card's centre, in view points.
story='frame 40: touch began 1 322 196\nframe 41: touch ended 1 322 196 1\n'

play_run() { # name events
  printf "$2" >"$work/$1.events"
  "$work/modes/solvane" --frames 80 --fps 0 --config "$startup" --set scale=1 --set native_scale=1 --events "$work/$1.events" \
    --trace "$work/$1.trace" >"$work/$1.out" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  grep -q '^local session starts in \*GameMode_Rogue_Sewers\*$' "$work/$1.trace" || fail "the run is not in the chapter's mode"
  grep -q '^coordinator flow 3 in-game$' "$work/$1.trace" || fail "the host started no run"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$work/$1.out")
}
install_run modes Data

scenario="first run: story tapped"
play_run first "$story"
expect_line "$work/first.trace" "in-game mode selection open"
expect_line "$work/first.trace" "in-game mode selection closed"
expect_line "$work/first.trace" "difficulty mode 1"
player=$(sed -n 's/^current_player=//p' "$support/User.ini" | head -1)
[ -n "$player" ] || fail "no current player"
[ -s "$support/$player.DifficultySelection.json" ] || fail "no local file of the choice"

scenario="second run: the choice is kept"
play_run second ""
expect_line "$work/second.trace" "difficulty mode 1"
! grep -q '^in-game mode selection open$' "$work/second.trace" || fail "the mode selection opened again"

scenario="challenge chosen in the local file"
# The cloud holds the first run's story; a later local choice wins the merge.
later=$(($(date +%s) + 1000))
printf '{"version":1,"rev":"challenge","timestamp":%s,"state":{"version":1,"difficultyMode":2}}' "$later" \
  >"$support/$player.DifficultySelection.json"
play_run challenge ""
expect_line "$work/challenge.trace" "difficulty mode 2"
! grep -q '^in-game mode selection open$' "$work/challenge.trace" || fail "the mode selection opened"

scenario="a player named in its own settings file with story chosen"
# The form another check can use to start past the popup: the settings file
# names the player, the player's local file holds the choice.
user="$work/preset/User.ini"
mkdir -p "$work/preset"
printf '[environment:]\ncurrent_player=mode-select-player\n' >"$user"
later=$(($(date +%s) + 2000))
printf '{"version":1,"rev":"preset","timestamp":%s,"state":{"version":1,"difficultyMode":1}}' "$later" \
  >"$support/mode-select-player.DifficultySelection.json"
printf "" >"$work/preset.events"
"$work/modes/solvane" --frames 80 --fps 0 --config "$startup" --set scale=1 --set native_scale=1 --userdata "$user" \
  --events "$work/preset.events" --trace "$work/preset.trace" >"$work/preset.out" 2>&1 || fail "exit code $?"
grep -q '^coordinator flow 3 in-game$' "$work/preset.trace" || fail "the host started no run"
expect_line "$work/preset.trace" "difficulty mode 1"
! grep -q '^in-game mode selection open$' "$work/preset.trace" || fail "the mode selection opened"
grep -q '^current_player=mode-select-player$' "$user" || fail "the settings file changed its player"

finish mode-select
