#!/usr/bin/env bash
# Runs the headless host, for a new player, into the Sewers chapter
# (Startup.ini [Debug] game_mode) and plays its first two rooms with a pad
# and taps: the story card of the mode selection, a walk up the first room
# to its reward, the first card of the reward choice and its confirmation,
# then a walk on up through the room's exit portal into the first fighting
# room, where the hero stands and the room's enemies come to him. Their
# first hit flashes the HUD's damage vignette: the trace names the hit
# (frame 1204 of this run), the vignette climbs from transparent to 229
# (nine tenths) within four frames, fades back to 0 within 22 more, and the
# next hit starts again from where the flash is. Frame 1208 (the flash at
# its height) shows the red vignette over the room, with the hit's number
# beside the hero, and frame 1203 (just before the hit) neither: they match Testing/Golden/solvane/vignette-flash.png
# and vignette-before.png, the same at one and at sixteen rasteriser
# threads. No run logs an Error.
# Usage: solvane_hud_vignette.sh SOLVANE IMAGEGOLDEN WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
imagegolden="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

printf '[Debug]\ngame_mode=*GameMode_Rogue_Sewers*\n' >"$work/play.ini"
# The story card's centre, the reward choice's first card and its confirm
# button, in view points.
cat >"$work/play.events" <<'EOF'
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
hit=1204
before=$((hit - 1))
flash=$((hit + 4))
frames=1300

# One run in its own player folder; its frames go to $work/<name>.
play() { # name threads
  local dir="$work/$1"
  mkdir -p "$dir/home"
  HOME="$dir/home" XDG_DATA_HOME="$dir/home/.local/share" LP_NUM_THREADS=$2 "$solvane" --frames $frames --fps 0 \
    --config "$work/play.ini" --events "$work/play.events" --set scale=1 --set native_scale=1 \
    --set metal_capture_frames=$before,$flash --set metal_capture_dir="$dir" --trace "$dir/run.trace" \
    >"$dir/run.out" 2>&1
  local rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit code $rc"
  grep -q 'LeakSanitizer' "$dir/run.out" && fail "$1: a leak was reported"
  while IFS= read -r line; do
    fail "$1: logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$dir/run.out")
}
shot() { # name frame
  printf '%s/%s/frame-%06d.png' "$work" "$1" "$2"
}

for threads in 1 16; do
  scenario="the first hit in the fighting room, $threads rasteriser threads"
  name="vignette$threads"
  play "$name" "$threads"
  t="$work/$name/run.trace"
  expect_line "$t" "in-game match set up local in *GameMode_Rogue_Sewers*"
  expect_line "$t" "in-game mode selection closed"
  grep -q -e '^store Rewards confirm ' "$t" || fail "no reward was confirmed"
  # The hit comes in the second room (its entry is the second OnEnterRoom
  # after the exit portal's transition); the flash climbs to nine tenths,
  # fades to nothing and stays still between, and a later hit starts from
  # the alpha it finds.
  awk -v hit=$hit '
    /^input frame / { frame = $3 }
    /^level logic OnEnterRoom$/ { ++rooms }
    /^level logic OnTransitionOut$/ { if (rooms == 1) out = frame }
    /^vignette flash damage / {
      if (!first) { first = frame; firstRooms = rooms; amount = $4; from = $7 }
      else if (!second) { second = frame; secondFrom = $7; if (last != $7) wrongFrom = 1 }
    }
    /^vignette alpha / {
      a = $3 + 0
      if (first && !second) {
        if (!peak) { if (a < last) climbFault = 1; if (a == 229) peak = frame }
        else { if (a > last) fadeFault = 1; if (a == 0 && !gone) gone = frame }
      }
      last = a
    }
    END {
      exit !(out && first == hit && firstRooms == 2 && amount > 0 && from == 0 && peak && peak - first <= 4 \
             && !climbFault && gone && gone - peak <= 22 && !fadeFault && second > gone && !wrongFrom)
    }' "$t" || fail "not a flash of the first hit at frame $hit: $(awk '/^input frame / { f = $3 }
      /^vignette flash|^level logic OnEnterRoom/ { print f ": " $0 }' "$t" | head -6 | tr '\n' '|')"
  for look in before:$before flash:$flash; do
    frame=$(shot "$name" "${look#*:}")
    if [ ! -f "$frame" ]; then
      fail "the display wrote no frame ${look#*:}"
    elif ! "$imagegolden" "$frame" "solvane/vignette-${look%%:*}"; then
      fail "frame ${look#*:} differs from solvane/vignette-${look%%:*}"
    fi
  done
done
scenario="the same frames at one and at sixteen threads"
for frame in $before $flash; do
  cmp -s "$(shot vignette1 $frame)" "$(shot vignette16 $frame)" || fail "frame $frame differs between the thread counts"
done

finish "the damage vignette in a run"
