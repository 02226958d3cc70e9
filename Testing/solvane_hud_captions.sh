#!/usr/bin/env bash
# Runs the headless host, with an empty player folder, into the rooftops
# tutorial: after the opening's camera sweep S held walks the hero down the
# screen to the training dummy, whose proximity starts the mentor's first
# voice line. The host's response reaches the HUD's dialogue caption with
# the line's English text (not an empty or unlocalised text), and the
# caption hides again later in the run once the line is over; no Error line
# but the cloud stand-in's missing record.
# Usage: solvane_hud_captions.sh SOLVANE WORK_FOLDER
set -u
solvane="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

printf '[Debug]\ngame_mode=*GameMode_Rogue_Tutorial*\n' >"$work/play.ini"
printf 'frame 420: key down 22\nframe 530: key up 22\n' >"$work/play.events"

scenario="the mentor's first line on the HUD's caption"
"$solvane" --config "$work/play.ini" --events "$work/play.events" --fps 0 --frames 800 --trace "$work/run.trace" \
  >"$work/run.out" 2>&1
rc=$?
t="$work/run.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
errors=$(grep -e "Error:" "$work/run.out" | grep -v -e "Error: 'Record not found'")
[ -z "$errors" ] || fail "an Error line: $(printf '%s\n' "$errors" | head -1)"
shown=$(grep -n -m1 -e '^hud caption shown ' "$t" | cut -d: -f1)
if [ -z "$shown" ]; then
  fail "no caption was shown"
else
  line=$(sed -n "${shown}p" "$t")
  [ "$line" = "hud caption shown \"That dummy has taken worse. Show it what you've got!\"" ] ||
    fail "the first caption is: $line"
  tail -n +"$shown" "$t" | grep -q -x -F -e 'hud caption hidden' || fail "the caption never hid"
fi

finish hud-captions
