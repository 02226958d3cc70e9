#!/usr/bin/env bash
# Runs the headless host into the Sewers chapter (Startup.ini [Debug]
# game_mode), through the mode selection, the first room's reward and its
# exit portal into the first fighting room, with a pad connected and its
# stick walking the hero (the route of the vignette's run). The room's
# enemies come at the hero from below the bottom edge of the screen: the
# HUD's radar, in the pad's shape, pins their icons to its boundary. The
# trace gives the radar's sprites whenever they change: enemy icons
# ("plaque_elite1", turned toward the actor, downward) on the boundary's
# lower side, 0.85 to 0.92 of the height; and the captured frame shows them
# at the bottom edge of the screen (the strip along it: the icons, which
# move with the enemies, must stand out there, and the rest of the strip
# matches its golden), at one and at sixteen rasteriser threads. The
# damage flash is on the HUD from the start, transparent (its alpha in the
# trace). (The arena's first challenge, where this ran before, now opens on
# its shop, which holds no enemy.)
# Usage: solvane_hud_radar.sh SOLVANE IMAGEGOLDEN WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
imagegolden="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

printf '[Debug]\ngame_mode=*GameMode_Rogue_Sewers*\n' >"$work/play.ini"
cat >"$work/radar.events" <<'EOF'
frame 40: touch began 1 322 196
frame 41: touch ended 1 322 196 1
frame 300: pad connect 1 "Xbox One" Microsoft
frame 330: pad stick 1 left 0 -1
frame 450: pad stick 1 left 0 0
frame 520: touch began 2 69 128
frame 521: touch ended 2 69 128 1
frame 560: touch began 3 69 349
frame 561: touch ended 3 69 349 1
frame 600: pad stick 1 left 0 -1
frame 760: pad stick 1 left 0 0
EOF
frames=1110
# The strip along the bottom edge, and within it the band the icons move in.
strip="300 320 280 70"
icons="60 10 220 50 60"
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
  expect_line "$t" "in-game match set up local in *GameMode_Rogue_Sewers*"
  expect_line "$t" "vignette alpha 0"
  grep -q -e '^present pad 0 family 2 ' "$t" || fail "the pad is not present"
  grep -q -e '^input mOnGamepadStickLeftHeld 0 ' "$t" || fail "the stick is not held"
  height=$(sed -n 's/^display layout [0-9]* \([0-9]*\) .*/\1/p' "$t" | tail -1)
  # The last sprites the radar drew before the captured frame.
  awk '/^radar sprites / { n = 0; delete s } /^radar sprite / { s[n++] = $0 } END { for (i = 0; i < n; ++i) print s[i] }' \
    "$t" >"$work/sprites$threads"
  [ -s "$work/sprites$threads" ] || fail "the radar drew no sprites"
  while read -r _ _ icon _ x y _ side _ turned _; do
    [ "$icon" = plaque_elite1 ] || fail "an icon \"$icon\", not an enemy's"
    # Pinned at the boundary's lower side; turned downward (toward an
    # enemy below, straight down or to either side of it).
    awk -v y="$y" -v h="$height" -v t="$turned" 'BEGIN { exit !(y >= 0.85 * h && y <= 0.92 * h && t > 90 && t < 270) }' \
      || fail "an icon at $x $y (of height $height) turned $turned"
  done <"$work/sprites$threads"
  shot="$work/frames$threads/$(printf 'frame-%06d.png' "$frames")"
  if [ ! -f "$shot" ]; then
    fail "the display wrote no frame $frames"
  elif ! "$imagegolden" --crop $strip "$shot" solvane/radar-bottom-edge --moving $icons; then
    fail "frame $frames shows no pinned icons at the bottom edge"
  fi
done

finish "hud radar"
