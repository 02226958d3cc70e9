#!/usr/bin/env bash
# Runs the headless host on the data the build packed and compares what its
# display shows after a second with Testing/Golden/solvane/first-level.png:
# the host plays its first run at once in the in-game view, so frame 60
# shows the first level drawn by the deferred pipeline, with the sun's
# shadows and the ambient occlusion, the hero standing on it in its idle
# pose (his plaque hidden while he arrives), the lair's characters with
# their plaques over them (the host's trace names the plaques on the view's
# "plaques-top" layer), seen by the play camera through the level's
# vignette, and the HUD over it. A second case turns the shadows, the
# ambient occlusion and the reflections off in its user settings and
# compares with first-level-plain.png: the two differ only around the hero
# and the lair's characters, where their shadows and the occlusion fall.
# The host runs unpaced, so its
# refreshes, and the game's clock, step 1/60 s each: two runs draw the same
# frames byte for byte. It draws through the software Vulkan driver, once
# with one and once with sixteen of its threads; both runs must write the
# same PNG files, and frame 60 must match the golden pixel for pixel. Each
# run names the deferred pipeline (kind 1), the live shadow views and the
# graphics settings the view gave its world (all on, all off in the plain
# case), and logs no Error.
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
# The user settings of both cases: those a first run writes, with the
# player's session count back at 0, so that every run is the player's first
# session (the second would bring the notification prompt over the level);
# the plain case also turns the three graphics settings off in the player's
# section. Both start from the same file because an empty one makes the run
# draw the player's and the install's identifiers from the game's random
# sequence, which would place the lair's characters elsewhere.
full="$work/full.ini"
plain="$work/plain.ini"
: >"$full"
"$solvane" --frames 2 --fps 0 --userdata "$full" >"$work/full.out" 2>&1
sed -i -e 's/^session_count=.*/session_count=0/' "$full"
sed -e 's/^graphics_shadowing=.*/graphics_shadowing=0/' -e 's/^graphics_ssao=.*/graphics_ssao=0/' \
  -e 's/^graphics_ssreflections=.*/graphics_ssreflections=0/' "$full" >"$plain"
scenario="plain user settings"
[ "$(grep -c -x -e 'graphics_shadowing=0' -e 'graphics_ssao=0' -e 'graphics_ssreflections=0' -e 'session_count=0' "$plain")" -eq 4 ] \
  || fail "the first run wrote no graphics settings to turn off"
for look in full plain; do
  golden=solvane/first-level
  [ "$look" = plain ] && golden=solvane/first-level-plain
  for threads in 1 16; do
    scenario="first frame, $look, $threads rasteriser threads"
    run_dir="$work/$look/$threads"
    mkdir -p "$run_dir"
    user="$run_dir/User.ini"
    if [ "$look" = plain ]; then cp "$plain" "$user"; else cp "$full" "$user"; fi
    LP_NUM_THREADS=$threads "$solvane" --frames 60 --fps 0 --set scale=1 --set native_scale=1 --userdata "$user" \
      --trace "$run_dir/run.trace" \
      --set metal_capture_frames=1,30,60 --set metal_capture_dir="$run_dir" >"$run_dir/run.out" 2>&1
    rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc"
    grep -q '^coordinator flow 3 in-game$' "$run_dir/run.trace" || fail "the host started no run"
    grep -q '^in-game view pipeline kind 1$' "$run_dir/run.trace" || fail "the in-game view runs no deferred pipeline"
    grep -q '^shadow views started live$' "$run_dir/run.trace" || fail "no live shadow views"
    effects="in-game view ao 1 reflections 1 shadowing 1"
    [ "$look" = plain ] && effects="in-game view ao 0 reflections 0 shadowing 0"
    [ "$(grep '^in-game view ao ' "$run_dir/run.trace" | tail -1)" = "$effects" ] \
      || fail "not the view's graphics settings: $(grep '^in-game view ao ' "$run_dir/run.trace" | tr '\n' '|')"
    plaques=$(grep -E '^in-game plaques-top holds [0-9]+ plaque\(s\)$' "$run_dir/run.trace" | tail -1 | cut -d' ' -f4)
    [ "${plaques:-0}" -ge 1 ] || fail "no plaque on the view's top plaque layer"
    while IFS= read -r line; do
      fail "logged: $line"
    done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$run_dir/run.out")
    frame="$run_dir/frame-000060.png"
    if [ ! -f "$frame" ]; then
      fail "the display wrote no frame 60"
    elif ! "$imagegolden" "$frame" "$golden"; then
      fail "frame 60 differs from the golden"
    fi
  done

  scenario="unpaced runs repeat, $look"
  for n in $frames; do
    name=$(printf 'frame-%06d.png' "$n")
    if [ ! -f "$work/$look/1/$name" ] || [ ! -f "$work/$look/16/$name" ]; then
      fail "$name is missing"
    elif ! cmp -s "$work/$look/1/$name" "$work/$look/16/$name"; then
      # What each side showed, so that a difference seen once can be read.
      fail "the two runs wrote different files $name: 1 thread $("$imagegolden" --colours "$work/$look/1/$name"), 16 threads $("$imagegolden" --colours "$work/$look/16/$name")"
    fi
  done
done

scenario="the plain look differs"
if [ -f "$work/full/1/frame-000060.png" ] && [ -f "$work/plain/1/frame-000060.png" ]; then
  cmp -s "$work/full/1/frame-000060.png" "$work/plain/1/frame-000060.png" \
    && fail "turning shadows, ambient occlusion and reflections off changed nothing"
  # The hero's shadow and the occlusion around it lie within 140x100 pixels
  # at 360,120 of frame 60, and those of the six characters standing in the
  # lair within the six rectangles after it; outside them the two looks are
  # the same.
  "$imagegolden" --differs-within "$work/full/1/frame-000060.png" "$work/plain/1/frame-000060.png" 360 120 140 100 \
    150 170 190 90 190 40 100 90 310 0 90 70 520 0 90 70 560 300 110 90 640 30 100 100 \
    || fail "the two looks differ elsewhere than in the shadows and occlusion of the hero and the characters"
fi

finish first-frame
