#!/usr/bin/env bash
# Runs the headless host on the data the build packed and compares what its
# display shows after a second with Testing/Golden/solvane/first-level.png:
# the first level's floor, the hero standing on it in its idle pose, seen by
# the play camera through the level's vignette. The host starts on the
# menu, so the run taps its "Play" button at once, as a player would, and
# the level is what frame 60 shows. The host runs unpaced, so
# its refreshes, and the game's clock, step 1/60 s each: two runs draw the
# same frames byte for byte. It draws through the software Vulkan driver,
# once with one and once with sixteen of its threads; both runs must write
# the same PNG files, and frame 60 must match the golden pixel for pixel.
# Usage: solvane_first_frame.sh SOLVANE IMAGEGOLDEN WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
imagegolden="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

frames="1 30 60"
# The centre of the menu's "Play" button in the view's points, tapped once
# the menu has been laid out.
events="$work/events.txt"
printf 'frame 2: touch began 1 422 226\nframe 3: touch ended 1 422 226 1\n' >"$events"
for threads in 1 16; do
  scenario="first frame, $threads rasteriser threads"
  mkdir -p "$work/$threads"
  LP_NUM_THREADS=$threads "$solvane" --frames 60 --fps 0 --set scale=1 --set native_scale=1 \
    --events "$events" --trace "$work/$threads.trace" \
    --set metal_capture_frames=1,30,60 --set metal_capture_dir="$work/$threads" >"$work/$threads.out" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  grep -q '^coordinator flow 3 in-game$' "$work/$threads.trace" || fail "the tap on \"Play\" started no run"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$work/$threads.out")
  frame="$work/$threads/frame-000060.png"
  if [ ! -f "$frame" ]; then
    fail "the display wrote no frame 60"
  elif ! "$imagegolden" "$frame" solvane/first-level; then
    fail "frame 60 differs from the golden"
  fi
done

scenario="unpaced runs repeat"
for n in $frames; do
  name=$(printf 'frame-%06d.png' "$n")
  if [ ! -f "$work/1/$name" ] || [ ! -f "$work/16/$name" ]; then
    fail "$name is missing"
  elif ! cmp -s "$work/1/$name" "$work/16/$name"; then
    fail "the two runs wrote different files $name"
  fi
done

finish first-frame
