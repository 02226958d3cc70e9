#!/usr/bin/env bash
# Runs the headless host on the data the build packed and plays the touch
# controls of the home lair, where a plain start puts the hero, at one
# point a view point (scale 1):
#  - a drag across the movement joystick, which the hero's movement
#    controller holds (the match's touch listener hears it no more): once
#    the hero's spawn lets it move, the joystick's direction at the drag's
#    end walks the hero through move requests ("player PktMoveTo" lines),
#    each aimed along that direction on the ground, the hero's position
#    following, and the lift stops it at once ("player PktStopAt", facing
#    the same way); frame 100 (the finger held at the drag's end) shows the
#    ring pulled towards the finger and the knob under it, against the
#    golden crop of the joystick's corner; at one and at sixteen rasteriser
#    threads;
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
# The direction the joystick reports once its centre trails the finger at
# its radius, clamped above the screen's lower edge (x right, y down): under
# the lair's camera (yaw 0) the ground direction (x, z) is the same.
dir_x=0.909
dir_z=0.417
for threads in 1 16; do
  scenario="the movement joystick, $threads rasteriser threads"
  LP_NUM_THREADS=$threads play "drag$threads" 120 100 --events "$drag"
  t="$work/drag$threads.trace"
  [ -z "$(by_frame "$t" joystick)" ] || fail "the match's touch listener still hears the movement joystick"
  walk=$(by_frame "$t" "player ")
  moves=$(echo "$walk" | grep -c -E '^[0-9]+: player PktMoveTo hero to ')
  [ "$moves" -ge 1 ] || fail "the drag sent no move request"
  # Every move while the finger is down, none before the touch-down.
  outside=$(echo "$walk" | sed -n -E 's/^([0-9]+): player PktMoveTo .*/\1/p' | awk '$1 < 41 || $1 > 109' | tr '\n' ' ')
  [ -z "$outside" ] || fail "move requests outside the drag, in frames $outside"
  # Each move aims along the joystick's direction from where the hero
  # stands (the next position line: the hero walks straight at its target),
  # and the hero walks that way at least a unit.
  echo "$walk" | awk -v dx="$dir_x" -v dz="$dir_z" '
    function near(a, b) { return a - b < 0.01 && b - a < 0.01 }
    / player PktMoveTo hero to / { tx = $6; tz = $8; pending = 1; next }
    / player hero at / {
      if (!seen) { x0 = $5; z0 = $7; seen = 1 }
      x = $5; z = $7
      if (pending) {
        ux = tx - x; uz = tz - z; n = sqrt(ux * ux + uz * uz)
        if (n < 0.5 || !near(ux / n, dx) || !near(uz / n, dz)) { bad++; print "off the direction: " $0 }
        aimed++; pending = 0
      }
    }
    END {
      wx = x - x0; wz = z - z0; n = sqrt(wx * wx + wz * wz)
      exit !(seen && aimed >= 1 && !bad && n >= 1.0 && near(wx / n, dx) && near(wz / n, dz))
    }' >"$work/drag$threads.walk" || fail "the hero did not walk along the joystick's direction: $(head -3 "$work/drag$threads.walk")"
  # The lift of the dragged joystick stops the hero at once, facing the
  # joystick's direction, and it moves no further.
  stops=$(echo "$walk" | grep -E '^[0-9]+: player PktStopAt hero at ')
  [ "$(echo "$stops" | grep -c .)" -eq 1 ] && echo "$stops" | grep -q -E "^110: .* facing $dir_x $dir_z sequence [0-9]+$" ||
    fail "the lift at frame 110 gave no one stop facing $dir_x $dir_z: $stops"
  after=$(echo "$walk" | awk '/ player PktStopAt / { stopped = 1; next } stopped && / player hero at / { n++ } END { print n + 0 }')
  [ "$after" -le 1 ] || fail "the hero moved on for $after frames after the stop"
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
