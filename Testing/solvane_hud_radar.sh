#!/usr/bin/env bash
# Runs the headless host into the Sewers arena's first challenge
# (Startup.ini [Debug] game_mode and arena_challenge), connects a pad and
# holds its stick away from the challenge's enemies for half a second (the
# hero, placed at the challenge's respawn point, walks a few steps left and
# stays on the floor), while they wait beyond the right edge of the screen:
# the HUD's radar, in the pad's shape, pins their icons to its boundary. The
# trace gives the radar's sprites whenever they change: enemy icons
# ("plaque_elite1", turned toward the actor) on the boundary's right side,
# 0.86 to 0.92 of the width (nine tenths where it crosses the middle row;
# the enemies lie a little below it);
# and the captured frame shows them at the right edge of the screen (the
# strip right of the arena's floor: the icons, which move with the
# enemies, must stand out there, and the rest of the strip stays dark),
# at one and at sixteen rasteriser threads. The damage flash is on the HUD
# from the start, transparent (its alpha in the trace).
# Usage: solvane_hud_radar.sh SOLVANE IMAGEGOLDEN WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
imagegolden="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

printf '[Debug]\ngame_mode=*GameMode_Rogue_Sewer_Island_Thin_Place*\narena_challenge=0x16610501\n' >"$work/play.ini"
cat >"$work/radar.events" <<'EOF'
frame 70: pad connect 1 "Xbox One" Microsoft
frame 100: pad stick 1 left -1 0
frame 130: pad stick 1 left 0 0
EOF
frames=300
# The strip right of the floor, and within it the band the icons move in.
strip="720 60 124 260"
icons="0 110 90 140 60"

# A run of the host in its own player folder: name, then extra arguments.
play() { # name args...
  local name="$1"
  shift
  mkdir -p "$work/$name/home/.local/share"
  HOME="$work/$name/home" XDG_DATA_HOME="$work/$name/home/.local/share" "$solvane" --config "$work/play.ini" \
    --events "$work/radar.events" --fps 0 --set scale=1 --set native_scale=1 --trace "$work/$name.trace" "$@" \
    >"$work/$name.out" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  local errors
  errors=$(grep -e "Error:" "$work/$name.out" | grep -v -e "Error: 'Record not found'")
  [ -z "$errors" ] || fail "an Error line: $(printf '%s\n' "$errors" | head -1)"
}

for threads in 1 16; do
  scenario="the radar's pinned icons, $threads rasteriser threads"
  mkdir -p "$work/frames$threads"
  LP_NUM_THREADS=$threads play "radar$threads" --frames "$frames" --set metal_capture_frames="$frames" \
    --set metal_capture_dir="$work/frames$threads"
  t="$work/radar$threads.trace"
  expect_line "$t" "in-game match set up local in *GameMode_Rogue_Sewer_Island_Thin_Place*"
  expect_line "$t" "vignette alpha 0"
  grep -q -e '^present pad 0 family 2 ' "$t" || fail "the pad is not present"
  grep -q -e '^input mOnGamepadStickLeftHeld 0 -1 ' "$t" || fail "the stick is not held"
  width=$(sed -n 's/^display layout \([0-9]*\) .*/\1/p' "$t" | tail -1)
  # The last sprites the radar drew before the captured frame.
  awk '/^radar sprites / { n = 0; delete s } /^radar sprite / { s[n++] = $0 } END { for (i = 0; i < n; ++i) print s[i] }' \
    "$t" >"$work/sprites$threads"
  [ -s "$work/sprites$threads" ] || fail "the radar drew no sprites"
  while read -r _ _ icon _ x y _ side _ turned _; do
    [ "$icon" = plaque_elite1 ] || fail "an icon \"$icon\", not an enemy's"
    # Pinned at the boundary's right side; turned toward the right.
    awk -v x="$x" -v w="$width" -v t="$turned" 'BEGIN { exit !(x >= 0.86 * w && x <= 0.92 * w && t > 45 && t < 135) }' \
      || fail "an icon at $x (of $width) turned $turned"
  done <"$work/sprites$threads"
  shot="$work/frames$threads/$(printf 'frame-%06d.png' "$frames")"
  if [ ! -f "$shot" ]; then
    fail "the display wrote no frame $frames"
  elif ! "$imagegolden" --crop $strip "$shot" solvane/radar-edge --moving $icons; then
    fail "frame $frames shows no pinned icons at the right edge"
  fi
done

finish "hud radar"
