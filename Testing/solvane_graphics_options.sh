#!/usr/bin/env bash
# Runs the headless host from the menus into the Sewers arena's first
# challenge (Startup.ini [Debug] start_in_menu, game_mode and
# arena_challenge; the hero starts on the arena's first floor, where the
# challenge opens on its shop, and the arena's floors are reflective) and switches the world view's passes off
# from the settings in the running game: Escape opens the play menu, its
# "Settings" opens the settings, the list is dragged to the graphics rows
# and a tap unticks ambient occlusion; the settings' close and Escape go
# back to the game. A second round unticks reflections. (The
# dynamic-shadows row is hidden on every device, so it stays ticked and the
# deferred frame keeps its shadow casters.) Frames A (after a round that
# changes nothing), B (ambient occlusion off) and C (reflections off as
# well) match Testing/Golden/ui/graphics-options-{a,b,c}.png, the same at
# one and at sixteen rasteriser threads; the trace names the world view's
# switch in the frame of the tap and, on the next frame, the settings record
# it draws with, the pass off; the settings file ("User.ini") holds the
# switches at the end. The same script with the taps beside the boxes shows
# where the passes draw: its A is A; its B differs from B only round the
# hero (his ambient occlusion); with only the first tap on its box, its B is
# B and its C differs from C only round the hero (his reflection in the
# floor). No run logs an Error.
# Usage: solvane_graphics_options.sh SOLVANE IMAGEGOLDEN WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
imagegolden="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

printf '[Debug]\nstart_in_menu=1\ngame_mode=*GameMode_Rogue_Sewer_Island_Thin_Place*\narena_challenge=0x16610501\n' \
  >"$work/play.ini"
frames=780
shots="340,550,760"
# Round the hero, where his ambient occlusion and his reflection lie.
hero="370 130 100 90"
# The boxes' centres once the list is dragged to them, and a place beside
# them on their rows' labels, in view points.
box_x=557
beside_x=360
ao_y=227
ssr_y=251

tap() { # frame id x y
  printf 'frame %d: touch began %d %d %d\nframe %d: touch ended %d %d %d 1\n' "$1" "$2" "$3" "$4" "$(($1 + 1))" "$2" "$3" "$4"
}
key() { # frame usage
  printf 'frame %d: key down %d\nframe %d: key up %d\n' "$1" "$2" "$(($1 + 1))" "$2"
}
# Two slow drags of the settings' list from its foot, each held still before
# it ends (no coasting), which bring the graphics rows into view.
drag_to_graphics() { # frame first-id second-id
  local b=$1 i
  printf 'frame %d: touch began %d 300 260\n' "$b" "$2"
  for i in $(seq 1 25); do printf 'frame %d: touch moved %d 300 %d\n' $((b + i)) "$2" $((260 - 8 * i)); done
  for i in $(seq 26 32); do printf 'frame %d: touch stationary %d 300 60\n' $((b + i)) "$2"; done
  printf 'frame %d: touch ended %d 300 60 0\n' $((b + 33)) "$2"
  b=$((b + 40))
  printf 'frame %d: touch began %d 300 260\n' "$b" "$3"
  for i in $(seq 1 12); do printf 'frame %d: touch moved %d 300 %d\n' $((b + i)) "$3" $((260 - 8 * i)); done
  for i in $(seq 13 18); do printf 'frame %d: touch stationary %d 300 164\n' $((b + i)) "$3"; done
  printf 'frame %d: touch ended %d 300 164 0\n' $((b + 19)) "$3"
}
# The menus' taps that start the run, then the three rounds of play menu,
# settings, the tap at the x given for each round's box, the settings'
# close and Escape. The first round taps nothing.
write_events() { # file ao-x ssr-x
  {
    menu_play_taps
    key 240 41
    tap 260 7 216 150
    tap 290 8 614 92
    key 310 41
    key 350 41
    tap 370 9 216 150
    drag_to_graphics 390 10 11
    tap 480 12 "$2" "$ao_y"
    tap 500 13 614 92
    key 520 41
    key 560 41
    tap 580 14 216 150
    drag_to_graphics 600 15 16
    tap 690 17 "$3" "$ssr_y"
    tap 710 18 614 92
    key 730 41
  } >"$1"
}

# One run in its own player folder; its frames go to $work/<name>.
play() { # name threads ao-x ssr-x
  local dir="$work/$1"
  mkdir -p "$dir/home"
  : >"$dir/User.ini"
  write_events "$dir/events.txt" "$3" "$4"
  HOME="$dir/home" XDG_DATA_HOME="$dir/home/.local/share" LP_NUM_THREADS=$2 "$solvane" --frames $frames --fps 0 \
    --config "$work/play.ini" --userdata "$dir/User.ini" --events "$dir/events.txt" --set scale=1 --set native_scale=1 \
    --set metal_capture_frames=$shots --set metal_capture_dir="$dir" --trace "$dir/run.trace" >"$dir/run.out" 2>&1
  local rc=$?
  [ "$rc" -eq 0 ] || fail "$1: exit code $rc"
  grep -q 'LeakSanitizer' "$dir/run.out" && fail "$1: a leak was reported"
  while IFS= read -r line; do
    fail "$1: logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$dir/run.out")
  grep -q '^arena challenge 16610501 selected$' "$dir/run.trace" || fail "$1: the arena challenge was not selected"
  grep -q '^coordinator play request mode 1 online 0 players 1 heroes 1 option 4$' "$dir/run.trace" ||
    fail "$1: the menus asked for no run"
  grep -q '^in-game view pipeline kind 1$' "$dir/run.trace" || fail "$1: the in-game view has no deferred world view"
}
shot() { # name frame
  printf '%s/%s/frame-%06d.png' "$work" "$1" "$2"
}

for threads in 1 16; do
  scenario="the passes switched off, $threads rasteriser threads"
  name="options$threads"
  play "$name" "$threads" $box_x $box_x
  t="$work/$name/run.trace"
  # The view takes each switch in the frame its tap ends (the host's input
  # frames: a tap ends one frame after it begins), the next frame is drawn
  # with the pass off, and shadows stay on throughout.
  awk -v aoTap=481 -v ssrTap=691 '
    /^input frame / { frame = $3 }
    /^in-game world view frame ssao 1 reflective meshes 1 shadows 1 dynamic shadows 1$/ { if (!on) on = frame }
    /^in-game view ao 0 reflections 1 shadowing 1$/ { if (!ao) ao = frame }
    /^in-game world view frame ssao 0 reflective meshes 1 shadows 1 dynamic shadows 1$/ { if (ao && !aoFrame) aoFrame = frame }
    /^in-game view ao 0 reflections 0 shadowing 1$/ { if (!ssr) ssr = frame }
    /^in-game world view frame ssao 0 reflective meshes 0 shadows 1 dynamic shadows 1$/ { if (ssr && !ssrFrame) ssrFrame = frame }
    /^in-game world view frame .* shadows 0 / { lost = 1 }
    /^in-game world view frame .* dynamic shadows 0$/ { lost = 1 }
    END { exit !(on && on < 340 && ao == aoTap && aoFrame == ao + 1 && ssr == ssrTap && ssrFrame == ssr + 1 \
                 && !lost) }' "$t" ||
    fail "not the switches and the frames drawn with them: $(grep -e '^in-game view ao' -e '^in-game world view frame' \
      "$t" | tr '\n' '|')"
  for entry in graphics_ssao=0 graphics_ssreflections=0 graphics_dynamic_shadows=1; do
    grep -q -x "$entry" "$work/$name/User.ini" || fail "the settings file does not hold $entry"
  done
  for look in a:340 b:550 c:760; do
    frame=$(shot "$name" "${look#*:}")
    if [ ! -f "$frame" ]; then
      fail "the display wrote no frame ${look#*:}"
    elif ! "$imagegolden" "$frame" "ui/graphics-options-${look%%:*}"; then
      fail "frame ${look#*:} differs from ui/graphics-options-${look%%:*}"
    fi
  done
done
scenario="the same frames at one and at sixteen threads"
for frame in 340 550 760; do
  cmp -s "$(shot options1 $frame)" "$(shot options16 $frame)" || fail "frame $frame differs between the thread counts"
done

scenario="where the passes draw"
play unchanged 1 $beside_x $beside_x
grep -q '^in-game view ao 0' "$work/unchanged/run.trace" && fail "a tap beside the boxes switched a pass off"
for entry in graphics_ssao=1 graphics_ssreflections=1; do
  grep -q -x "$entry" "$work/unchanged/User.ini" || fail "without the taps the settings file does not hold $entry"
done
cmp -s "$(shot options1 340)" "$(shot unchanged 340)" || fail "frame A differs from the same round without the taps"
"$imagegolden" --differs-within "$(shot options1 550)" "$(shot unchanged 550)" $hero ||
  fail "with ambient occlusion off, frame B differs elsewhere than round the hero, or not there"
play aoonly 1 $box_x $beside_x
cmp -s "$(shot options1 550)" "$(shot aoonly 550)" || fail "frame B differs from the same taps' B"
"$imagegolden" --differs-within "$(shot options1 760)" "$(shot aoonly 760)" $hero ||
  fail "with reflections off, frame C differs elsewhere than round the hero, or not there"

finish graphics-options
