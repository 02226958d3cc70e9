#!/usr/bin/env bash
# Runs the headless host, with an empty player folder, into the Sewers
# arena with its first challenge selected (Startup.ini [Debug] game_mode and
# arena_challenge) and plays its first fight as a player does: S walks the
# hero from the shop's entry onto the middle flex-hex choice, a tap on the
# popup's Confirm takes it (the shop opens and the way out appears), S and D
# walk the hero into the portal at (4, 9), and in the fighting room the
# hero stands at its entry and strikes (J) every fifth of a second while
# the rats come to it. The won encounter levels the hero up ("Level up!"
# rises over it) and starts the 3-2-1 countdown to the next stage; the
# frame just after the countdown reaches 2, with the banner and the
# level-up over the hero, is captured and compared with its golden, at one
# and at sixteen rasteriser threads.
# Usage: solvane_arena_countdown.sh SOLVANE IMAGEGOLDEN WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
imagegolden="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"
# Image failures in a folder of their own.
export KIV_GOLDEN_FAILURES="${KIV_GOLDEN_FAILURES:-${TMPDIR:-/tmp}/kiv-golden-failures}/arena-countdown"

printf '[Debug]\ngame_mode=*GameMode_Rogue_Sewer_Island_Thin_Place*\narena_challenge=0x16610501\n' >"$work/play.ini"
{
  # Onto the middle choice (0, 1), at six units a second.
  printf 'frame 150: key down 22\nframe 250: key up 22\n'
  # Confirm, at the bottom of the popup.
  printf 'frame 280: touch began 2 422 340\nframe 281: touch ended 2 422 340 1\n'
  # Down and right into the shop's portal.
  printf 'frame 320: key down 22\nframe 400: key up 22\nframe 400: key down 7\nframe 440: key up 7\n'
  for f in $(seq 640 12 1900); do printf 'frame %d: key down 13\nframe %d: key up 13\n' "$f" $((f + 4)); done
} >"$work/play.events"
picked=281
fight=521
cleared=1738
# One second into the countdown, before the level-up fades.
shot=$((cleared + 63))
countdown='announcement show skin 0 text "Next fight in 3" subtext "" glyph 0 sound "" duration 3.00'
expect_at() { # trace line frame what
  local at
  at=$(frame_of "$1" "$2")
  [ "$at" = "$3" ] || fail "$4 at frame ${at:-never}, not $3"
}

for threads in 1 16; do
  scenario="the countdown after the first fight, $threads rasteriser threads"
  name="shot$threads"
  mkdir -p "$work/$name/home/.local/share" "$work/$name/frames"
  LP_NUM_THREADS=$threads HOME="$work/$name/home" XDG_DATA_HOME="$work/$name/home/.local/share" "$solvane" \
    --config "$work/play.ini" --events "$work/play.events" --fps 0 --set scale=1 --set native_scale=1 \
    --frames "$shot" --set metal_capture_frames="$shot" --set metal_capture_dir="$work/$name/frames" \
    --trace "$work/$name.trace" >"$work/$name.out" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  errors=$(grep -e "Error:" "$work/$name.out" | grep -v -e "Error: 'Record not found'")
  [ -z "$errors" ] || fail "an Error line: $(printf '%s\n' "$errors" | head -1)"
  trace="$work/$name.trace"
  expect_line "$trace" "arena challenge 16610501 selected"
  # The choice taken opens the shop and the way out of it.
  expect_at "$trace" "level logic Arena_Unlock_Shop" "$picked" "the shop opens"
  expect_at "$trace" "level logic Arena_Create_Portal_From_Shop" "$picked" "the shop's portal opens"
  expect_at "$trace" "level logic Arena_Sewers_Combat_001" "$fight" "the first fight starts"
  # The won fight pays the stage's income and counts down.
  expect_at "$trace" "level logic Arena_StageComplete_Income_Common" "$cleared" "the stage's income comes"
  expect_at "$trace" "$countdown" "$cleared" "the countdown shows"
  frame="$work/$name/frames/$(printf 'frame-%06d.png' "$shot")"
  if [ ! -f "$frame" ]; then
    fail "the display wrote no frame $shot"
  elif ! "$imagegolden" "$frame" arena/countdown; then
    fail "frame $shot differs from the golden"
  fi
done

finish "arena countdown"
