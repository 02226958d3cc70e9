#!/usr/bin/env bash
# Runs the headless host into the sewers chapter's first room (Startup.ini
# [Debug] game_mode; Back closes the mode selection) and follows the
# match's first announcement, the chapter's zone entry: the trace gives the
# frame N that shows it and its values (title, subtitle, sound, duration),
# and its done event the banner's three seconds later; the mix written to a
# WAV holds the banner's bell from the end of its 0.25 s zoom-in; and a
# second run of N + 30 frames, capturing its last frame, shows the banner
# at the top centre, zoomed in and opaque, against its golden (the banner's
# rectangle only: the room below holds the hero and the level's effects),
# at one and at sixteen rasteriser threads.
# Usage: solvane_hud_announce.sh SOLVANE IMAGEGOLDEN MUSICPROBE DATA WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
imagegolden="$2"
musicprobe="$3"
data="$4"
work="$5"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

printf '[Debug]\ngame_mode=*GameMode_Rogue_Sewers*\n' >"$work/play.ini"
printf 'frame 60: key down 41\nframe 61: key up 41\n' >"$work/play.events"
# Where the banner stands at one point per pixel: its 800 x 100 plate at
# the HUD's scale, centred at the top.
banner="280 0 284 40"

# A run of the host in its own player folder: name, then extra arguments.
play() { # name args...
  local name="$1"
  shift
  mkdir -p "$work/$name/home/.local/share"
  HOME="$work/$name/home" XDG_DATA_HOME="$work/$name/home/.local/share" "$solvane" --config "$work/play.ini" \
    --events "$work/play.events" --fps 0 --set scale=1 --set native_scale=1 --trace "$work/$name.trace" "$@" \
    >"$work/$name.out" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  local errors
  errors=$(grep -e "Error:" "$work/$name.out" | grep -v -e "Error: 'Record not found'")
  [ -z "$errors" ] || fail "an Error line: $(printf '%s\n' "$errors" | head -1)"
}

scenario="the first announcement"
play find --frames 420 --audio-out "$work/find.wav"
t="$work/find.trace"
expect_line "$t" "in-game match set up local in *GameMode_Rogue_Sewers*"
# The frame of each banner line: the last frame line before it.
awk '/^(input|world) frame [0-9]+/ { f = $3 } /^announcement / { print f, $0 }' "$t" >"$work/banner.lines"
shown=$(grep -m1 -e ' announcement show ' "$work/banner.lines")
done_line=$(grep -m1 -e ' announcement done$' "$work/banner.lines")
first=${shown%% *}
[ "${shown#* }" = 'announcement show skin 0 text "The Sewers" subtext "Chapter one" glyph 0 sound "event:/UI/HUD/Announcement" duration 3.00' ] \
  || fail "the first banner is \"$shown\""
if [ -z "$first" ] || [ -z "$done_line" ]; then
  fail "no banner shown and done: $(head -3 "$work/banner.lines")"
else
  # Done after its duration, 180 frames at 60 a second, give or take the
  # frame each of its steps starts on.
  ended=${done_line%% *}
  [ $((ended - first)) -ge 179 ] && [ $((ended - first)) -le 183 ] \
    || fail "shown at frame $first, done at frame $ended"
fi

scenario="the banner's sound in the mix"
if [ -n "$first" ]; then
  # The bell rings once the zoom-in (15 frames) is over, within the mix's
  # block of 512 samples and a frame.
  from=$(awk -v f="$first" 'BEGIN { printf "%.3f", f / 60 - 0.5 }')
  to=$(awk -v f="$first" 'BEGIN { printf "%.3f", f / 60 + 1.5 }')
  "$musicprobe" --sound "$work/find.wav" "$data" build://Audio/Sfx/ui_banner.ogg "$from" "$to" >"$work/bell.probe" 2>&1 \
    || fail "no bell in the mix: $(head -3 "$work/bell.probe")"
  at=$(sed -n 's/^sound at \([0-9.]*\) s.*/\1/p' "$work/bell.probe")
  awk -v s="$at" -v f="$first" 'BEGIN { e = (f + 15) / 60; exit !(s != "" && s >= e - 2 / 60 - 512 / 48000 && s <= e + 2 / 60) }' \
    || fail "the bell rings at ${at:-no} s, not with frame $((first + 15))"
fi

for threads in 1 16; do
  scenario="the banner on screen, $threads rasteriser threads"
  [ -n "$first" ] || break
  frames=$((first + 30))
  mkdir -p "$work/frames$threads"
  LP_NUM_THREADS=$threads play "shot$threads" --frames "$frames" --set metal_capture_frames="$frames" \
    --set metal_capture_dir="$work/frames$threads"
  shot="$work/frames$threads/$(printf 'frame-%06d.png' "$frames")"
  grep -q -F -x -e 'announcement show skin 0 text "The Sewers" subtext "Chapter one" glyph 0 sound "event:/UI/HUD/Announcement" duration 3.00' \
    "$work/shot$threads.trace" || fail "the banner did not show"
  if [ ! -f "$shot" ]; then
    fail "the display wrote no frame $frames"
  elif ! "$imagegolden" --crop $banner "$shot" solvane/announce; then
    fail "frame $frames differs from the golden in the banner's rectangle"
  fi
done

finish "hud announce"
