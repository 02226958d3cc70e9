#!/usr/bin/env bash
# Runs the headless host on the data the build packed and compares what its
# display shows after a second with Testing/Golden/solvane/first-level.png:
# the first level's floor, the hero standing on it, seen by the play camera
# through the level's vignette. The host draws through the software Vulkan
# driver; the image is the same with one and with sixteen of its threads,
# but for the hero: its idle pose follows the wall clock (an unpaced host's
# refreshes come when they come), so the hero's rectangle is only checked
# to hold the hero (at least 200 of its pixels stand out from the floor).
# Usage: solvane_first_frame.sh SOLVANE IMAGEGOLDEN WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
imagegolden="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

for threads in 1 16; do
  scenario="first frame, $threads rasteriser threads"
  mkdir -p "$work/$threads"
  LP_NUM_THREADS=$threads "$solvane" --frames 60 --fps 0 --set scale=1 --set native_scale=1 \
    --set metal_capture_frames=60 --set metal_capture_dir="$work/$threads" >"$work/$threads.out" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$work/$threads.out")
  frame="$work/$threads/frame-000060.png"
  if [ ! -f "$frame" ]; then
    fail "the display wrote no frame 60"
  elif ! "$imagegolden" "$frame" solvane/first-level --moving 400 160 45 45 200; then
    fail "frame 60 differs from the golden"
  fi
done

finish first-frame
