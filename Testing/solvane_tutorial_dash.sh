#!/usr/bin/env bash
# Runs the headless host, with an empty player folder, into the rooftops
# tutorial's first room (Startup.ini [Debug] game_mode) and plays its first
# lessons as a player does: S walks the hero down the screen to the training
# dummy once the move prompt shows, and four taps on the touch tray's
# primary button strike it (the last input is touch, so the touch tray
# shows); the dash lesson begins (its banner, "Dash to slip past danger",
# at frame 640). The frame half a second later, with the lesson's HUD (the
# pause button, the primary and the dash button, the dash highlighted) and
# the banner zoomed in, is captured and compared with its golden, at one
# and at sixteen rasteriser threads.
# Usage: solvane_tutorial_dash.sh SOLVANE IMAGEGOLDEN WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
imagegolden="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

printf '[Debug]\ngame_mode=*GameMode_Rogue_Tutorial*\n' >"$work/play.ini"
{
  printf 'frame 330: key down 22\nframe 520: key up 22\n'
  for f in 560 600 640 680; do printf 'frame %d: touch began 2 694 328\nframe %d: touch ended 2 694 328 1\n' "$f" $((f + 1)); done
} >"$work/play.events"
lesson=640
shot=$((lesson + 30))
banner='announcement show skin 0 text "Dash to slip past danger" subtext "" glyph 0 sound "event:/UI/UI_Prompt_Tutorial" duration 4.00'

for threads in 1 16; do
  scenario="the dash lesson on screen, $threads rasteriser threads"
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
  # The frame of each banner: the last frame line before it.
  at=$(frame_of "$work/$name.trace" "$banner")
  [ "$at" = "$lesson" ] || fail "the dash lesson's banner shows at frame ${at:-none}, not $lesson"
  frame="$work/$name/frames/$(printf 'frame-%06d.png' "$shot")"
  if [ ! -f "$frame" ]; then
    fail "the display wrote no frame $shot"
  elif ! "$imagegolden" "$frame" solvane/tutorial-dash; then
    fail "frame $shot differs from the golden"
  fi
done

finish "tutorial dash"
