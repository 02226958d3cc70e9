#!/usr/bin/env bash
# Runs the headless host, with an empty player folder, into the rooftops
# tutorial: after the opening's camera sweep S held walks the hero down the
# screen to the training dummy, whose proximity starts the mentor's first
# voice line. The host's response reaches the HUD's dialogue caption with
# the line's English text (not an empty or unlocalised text). The line has a
# sound: when it ends the HUD sends the narrative resume (packet 220, state
# 0), which lands, and the caption hides 1.0 s (60 frames) later; no Error
# line but the cloud stand-in's missing record. Every caption key of the
# shipped responses has an English text.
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
  # The frames of the caption, the resume after it and the hide after that.
  frames=$(awk '/^gameplay frame /{f=$3}
    /^hud caption shown /&&!s{s=1; at=f} /^action 220 ActionNarrativePause state 0$/&&s&&!p{p=1; resumed=f}
    /^hud caption hidden$/&&p&&!h{h=1; hidden=f} END{print at+0, resumed+0, hidden+0}' "$t")
  read -r shownAt resumedAt hiddenAt <<<"$frames"
  if [ "$resumedAt" -le "$shownAt" ]; then
    fail "no narrative resume (action 220, state 0) landed after the caption"
  elif [ "$hiddenAt" -le "$resumedAt" ]; then
    fail "the caption never hid after the resume"
  else
    [ $((hiddenAt - resumedAt)) -eq 60 ] ||
      fail "the caption hid $((hiddenAt - resumedAt)) frames after the resume (shown $shownAt, resumed $resumedAt, hidden $hiddenAt)"
  fi
fi

scenario="the shipped responses' captions"
# A caption names its text by key: a key without an English text shows an
# empty caption.
source_data="$(dirname "$0")/../Data"
strings="$source_data/Localization/english.strings"
count=0
while IFS= read -r key; do
  count=$((count + 1))
  grep -q -e "^$key " "$strings" || fail "the caption \"$key\" has no English text"
done < <(grep -o -E '"caption": "[^"]*"' "$source_data/Narrative/Narrative.response" | sed -E 's/"caption": "(.*)"/\1/')
[ "$count" -gt 0 ] || fail "no caption in the shipped responses"

finish hud-captions
