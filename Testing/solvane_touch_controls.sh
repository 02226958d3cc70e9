#!/usr/bin/env bash
# Runs the headless host on the data the build packed and plays the touch
# controls of the home lair, where a plain start puts the hero, at one
# point a view point (scale 1):
#  - a drag across the movement joystick: from the touch-down on, the host
#    trace has one joystick move line a frame, dragging, with the direction
#    and magnitude the joystick reports, up to the release; frame 100 (the
#    finger held at the drag's end) shows the ring pulled towards the finger
#    and the knob under it, against the golden crop of the joystick's
#    corner; at one and at sixteen rasteriser threads;
#  - the shipped abilities.events with the shipped User.ini (a player who
#    asked for the ability glyphs and moved the dash button): a pad
#    connected, then taps on the special and the primary button once the
#    hero's spawn has left them ready, the pad nudged as the last tap ends:
#    the presses reach the input map's pressed, held and released lists in
#    order, the tray line shows the four buttons ready with the special's
#    two charges, then one charge left after its use, and frame 200 shows
#    the tray with that charge count and each button's pad glyph (the
#    latest input was touch and pad at once) against its golden crops;
#  - the shipped User.ini alone (its x offset for the dash button): frame 60
#    (the buttons still unavailable during the hero's spawn) shows the dash
#    button moved inside its container (the other buttons stay), against
#    its golden crop and against the same run without the offset.
# Each run logs no Warning or Error beyond the host's start and exit lines
# (the shipped atlases and fonts load cleanly). The crops leave out the
# lair's embers, which are drawn from random numbers.
# Usage: solvane_touch_controls.sh SOLVANE IMAGEGOLDEN WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
imagegolden="$2"
work="$3"
root="$(cd "$(dirname "$0")/.." && pwd)"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

# The corner of the movement joystick while the finger is held at (270,
# 300), and the tray's buttons: tool, dash and primary, then special with
# its charge count, as x y width height of the frame.
joystick_crop="90 200 240 190"
tray_crop="640 195 160 185"
special_crop="583 255 66 80"

# One run of the host with a trace and a captured frame in $work/<name>,
# in a home of its own: each run starts as a new player's first.
play() { # name frames capture [arguments...]
  local name="$1" frames="$2" capture="$3"
  shift 3
  mkdir -p "$work/$name/home"
  HOME="$work/$name/home" XDG_DATA_HOME="$work/$name/home/.local/share" "$solvane" --frames "$frames" --fps 0 --set scale=1 --set native_scale=1 --trace "$work/$name.trace" \
    --set metal_capture_frames="$capture" --set metal_capture_dir="$work/$name" "$@" >"$work/$name.out" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  grep -q '^in-game local player spawned$' "$work/$name.trace" || fail "the local hero never spawned"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Warning|Error|Critical|Alert|Emergency): ' "$work/$name.out" |
    grep -v -E -e 'solvane: (start|exit 0)$')
}
# The crop of the captured frame against its golden.
match_crop() { # frame crop golden
  if [ ! -f "$1" ]; then
    fail "the display wrote no $(basename "$1")"
  elif ! "$imagegolden" --crop $2 "$1" "$3"; then
    fail "$(basename "$1") differs from $3 in the rectangle $2"
  fi
}
# The "<what>" lines of the trace with the frame whose input they follow.
by_frame() { # trace prefix
  awk -v prefix="$2" '/^input frame / { frame = $3 } index($0, prefix) == 1 { print frame ": " $0 }' "$1"
}

# A touch-down left of the hero, dragged 120 points to the right over 20
# frames, held, and lifted at frame 110.
drag="$work/drag.events"
{
  echo "frame 40: touch began 1 150 300"
  for step in $(seq 1 20); do
    echo "frame $((40 + step)): touch moved 1 $((150 + step * 6)) 300"
  done
  echo "frame 110: touch ended 1 270 300 1"
} >"$drag"
# The direction and magnitude once the joystick's centre trails the finger
# at its radius, clamped above the screen's lower edge.
held='joystick move device 128 dragging 1 started 0 direction 0.909 0.417 magnitude 1.000'
for threads in 1 16; do
  scenario="the movement joystick, $threads rasteriser threads"
  LP_NUM_THREADS=$threads play "drag$threads" 120 100 --events "$drag"
  lines=$(by_frame "$work/drag$threads.trace" joystick)
  [ "$(echo "$lines" | head -1)" = "40: joystick begin device 128" ] ||
    fail "the touch-down began no drag: $(echo "$lines" | head -1)"
  [ "$(echo "$lines" | tail -1)" = "110: joystick release device 128 dragging 1 direction 0.909 0.417 magnitude 1.000" ] ||
    fail "the lift released no drag where the finger was held: $(echo "$lines" | tail -1)"
  # One dragging move a frame from the first move to the last held frame.
  moves=$(echo "$lines" | grep -c -E '^[0-9]+: joystick move device 128 dragging 1 ')
  frames=$(echo "$lines" | grep -E '^[0-9]+: joystick move ' | cut -d: -f1 | uniq | tr '\n' ' ')
  [ "$moves" -eq 69 ] && [ "$frames" = "$(seq -s ' ' 41 109) " ] ||
    fail "not one dragging move a frame from 41 to 109: $moves moves in frames $frames"
  [ "$(echo "$lines" | grep -c -x -F -e "60: $held" -e "100: $held")" -eq 2 ] ||
    fail "the finger held at the drag's end gave no \"$held\" at frames 60 and 100"
  # The magnitude grows to 1 while the finger pulls the centre along.
  last=$(echo "$lines" | sed -n -E 's/^([0-9]+): joystick move .* magnitude ([0-9.]+)$/\1 \2/p' |
    awk '$2 < 1.0 { below = $1 } END { print below }')
  [ "$last" = 54 ] || fail "the magnitude stayed below 1 until frame $last, not 54"
  match_crop "$work/drag$threads/frame-000100.png" "$joystick_crop" solvane/touch-joystick
done

# The shipped events: a pad connects; once the hero's spawn has left the
# buttons ready (frame 88), the special button is tapped for four frames,
# the primary one held for eleven, and the pad's stick button pressed as
# that press ends. The shipped settings: the ability glyphs asked for, the
# dash button moved; each run gets its own copy, which the game rewrites.
scenario="the ability buttons"
cp "$root/User.ini" "$work/Glyphs.ini"
play abilities 240 200 --events "$root/abilities.events" --userdata "$work/Glyphs.ini"
grep -q -x -e 'show_ability_glyphs=1' "$work/Glyphs.ini" || fail "the run lost the glyph setting"
grep -q '^present pad 0 ' "$work/abilities.trace" || fail "the pad never reached the game"
grep -q -x -e 'input frame 131 kinds 9 touches 1' "$work/abilities.trace" ||
  fail "the last tap's end was not touch and pad input at once"
ready='tray primary 2 "" "" special 2 "" "2" tool 2 "" "" dash 2 "" ""'
grep -q -x -F -e "$ready" "$work/abilities.trace" || fail "no line \"$ready\""
spent='tray primary 2 "" "" special 2 "" "1" tool 2 "" "" dash 2 "" ""'
[ "$(grep '^tray ' "$work/abilities.trace" | tail -1)" = "$spent" ] ||
  fail "the tray did not end on \"$spent\": $(grep '^tray ' "$work/abilities.trace" | tail -1)"
presses=$(by_frame "$work/abilities.trace" ability | tr '\n' '|')
expected="100: ability pressed slot special|"
for frame in 101 102 103; do expected+="$frame: ability held slot special|"; done
expected+="104: ability released slot special|120: ability pressed slot primary|"
for frame in $(seq 121 130); do expected+="$frame: ability held slot primary|"; done
expected+="131: ability released slot primary|"
[ "$presses" = "$expected" ] || fail "the presses reached the lists as $presses"
match_crop "$work/abilities/frame-000200.png" "$tray_crop" solvane/touch-tray
match_crop "$work/abilities/frame-000200.png" "$special_crop" solvane/touch-tray-special

# The dash button 60 units to the left inside its container, by the
# shipped settings; the same settings without the offset for comparison.
scenario="a moved dash button"
grep -q -x -e 'touchControlPosition_dash_x=-60.000000' "$root/User.ini" || fail "User.ini holds no dash offset of -60"
grep -v -e '^touchControlPosition_dash_x=' "$root/User.ini" >"$work/Plain.ini"
cp "$root/User.ini" "$work/Dash.ini"
play plain 60 60 --userdata "$work/Plain.ini"
play dash 60 60 --userdata "$work/Dash.ini"
grep -q -x -e 'touchControlPosition_dash_x=-60.000*' "$work/Dash.ini" || fail "the run lost the dash offset"
match_crop "$work/plain/frame-000060.png" "$tray_crop" solvane/touch-tray-spawning
match_crop "$work/dash/frame-000060.png" "$tray_crop" solvane/touch-tray-dash-moved
match_crop "$work/dash/frame-000060.png" "$special_crop" solvane/touch-tray-special-spawning
if [ -f "$work/plain/frame-000060.png" ] && [ -f "$work/dash/frame-000060.png" ]; then
  # Only the dash button's corner of the tray changes: it moves left over
  # the tool button and leaves the primary one where it was.
  "$imagegolden" --crop $tray_crop --differs-within "$work/plain/frame-000060.png" "$work/dash/frame-000060.png" \
    0 0 160 90 2>"$work/dash-differs.txt" || fail "the offset did more than move the dash: $(cat "$work/dash-differs.txt")"
fi

finish touch-controls
