#!/usr/bin/env bash
# Runs the headless host on the data the build packed for two seconds into
# the first level (the home lair) and checks the particle effects the level
# places, the embers on either side of the hero, which kindle a second after
# the level starts: from the frame the first particle is drawn, the host's
# trace counts particle draw items on every frame; frame 120 matches
# Testing/Golden/solvane/level-effects.png outside two rectangles round the
# embers, and inside each of them enough pixels stand out from the floor
# (the particles are drawn from the program's random numbers, which the host
# seeds anew every run); and against the same run on the data packed
# without the effects, frame 120 differs only inside the rectangles, and in
# each of them. The host runs unpaced, as in solvane_first_frame.sh, at one
# and at sixteen rasteriser threads; it starts the level by itself, as a
# plain host start does.
# Usage: solvane_level_effects.sh SOLVANE KIVDATA IMAGEGOLDEN DATA_SOURCES WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
kivdata="$2"
imagegolden="$3"
sources="$4"
work="$5"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

frames=120
# Where the embers stand in frame 120, as x y width height, and how many
# pixels of each rectangle at least stand out from the floor there.
left="275 60 130 140"
right="525 60 130 140"
standing=80
frame_name=$(printf 'frame-%06d.png' "$frames")

# One run of the installed folder; its frames go to $work/<name>/frames.
# Each run is a new player's first session, so no notification prompt
# (every third session) stands over the level, and its save slots (with the
# save icon a first start's new slot shows) are its own.
run_level() { # name threads
  mkdir -p "$work/$1/frames" "$work/$1/data" "$work/$1/cloud"
  : >"$work/$1/User.ini"
  XDG_DATA_HOME="$work/$1/data" LP_NUM_THREADS=$2 "$work/$1/solvane" --frames $frames --fps 0 --set scale=1 \
    --set native_scale=1 --set cloud_root="$work/$1/cloud" --userdata "$work/$1/User.ini" --trace "$work/$1.trace" \
    --set metal_capture_frames=$frames --set metal_capture_dir="$work/$1/frames" >"$work/$1.out" 2>&1
  rc=$?
}

for threads in 1 16; do
  scenario="level effects, $threads rasteriser threads"
  name="effects$threads"
  install_run "$name" Data Pack
  run_level "$name" "$threads"
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  grep -q '^coordinator flow 3 in-game$' "$work/$name.trace" || fail "the host started no run"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$work/$name.out")
  # The embers loop for as long as the level stands: once they kindle (a
  # second in; the lair's portals flash their own short effects before),
  # every later frame draws some.
  counts=$(sed -n -E 's/^particles frame ([0-9]+) items ([0-9]+) vertices ([0-9]+)$/\1 \2 \3/p' "$work/$name.trace")
  [ -n "$counts" ] || fail "the trace has no particle lines"
  first=$(echo "$counts" | awk '$1 >= 60 && $2 > 0 { print $1; exit }')
  if [ -z "$first" ]; then
    fail "no frame drew a particle"
  else
    gaps=$(echo "$counts" | awk -v first="$first" '$1 >= first && ($2 == 0 || $3 == 0) { print $1 }' | head -3)
    [ -z "$gaps" ] || fail "frames $(echo $gaps) after frame $first drew no particles"
    last=$(echo "$counts" | tail -1)
    [ "$(echo "$last" | awk '{ print $1 }')" = "$frames" ] || fail "the last particle line is not of frame $frames"
  fi
  shot="$work/$name/frames/$frame_name"
  if [ ! -f "$shot" ]; then
    fail "the display wrote no frame $frames"
  elif ! "$imagegolden" "$shot" solvane/level-effects --moving $left $standing --moving $right $standing; then
    fail "frame $frames differs from the golden"
  fi
done

# The same data packed from a manifest without the particle effects.
scenario="without the effects"
grep -v -E '^pfx ' "$sources/Manifest.txt" >"$work/Manifest-no-effects.txt"
mkdir -p "$work/noeffects"
if ! "$kivdata" "$work/Manifest-no-effects.txt" "$sources" "$work/noeffects/Pack" "$work/noeffects/Data" \
  >"$work/kivdata.out" 2>&1; then
  fail "kivdata could not pack the data without the effects: $(tail -1 "$work/kivdata.out")"
else
  ln "$solvane" "$work/noeffects/solvane" 2>/dev/null || cp "$solvane" "$work/noeffects/solvane"
  run_level noeffects 1
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  if grep -q -E '^particles frame [0-9]+ items [1-9]' "$work/noeffects.trace"; then
    fail "particles were drawn without the effects"
  fi
  bare="$work/noeffects/frames/$frame_name"
  if [ ! -f "$bare" ]; then
    fail "the display wrote no frame $frames"
  elif ! "$imagegolden" --differs-within "$work/effects1/frames/$frame_name" "$bare" $left $right; then
    fail "the frames with and without the effects differ elsewhere than where the effects stand"
  fi
fi

finish level-effects
