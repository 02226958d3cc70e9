#!/usr/bin/env bash
# Runs the headless host, with an empty player folder, into the Sewers
# arena with its first challenge selected (Startup.ini [Debug] game_mode and
# arena_challenge) and plays the shop as a player does: once the Break Room
# greeting shows, S walks the hero from the shop's entry (0, -9) down the
# screen onto the middle flex-hex choice (0, 1), where it stops. Standing on
# a choice that holds its pack brings up the choice's popup (the flex and
# the hex side by side with their titles and descriptions, Confirm between
# the disabled Prev and Next); each of the three choices shows its violet
# selection ring on the floor. The
# frame twenty frames after the hero stops, with the greeting still up and
# the popup shown, is captured and compared with its golden, at one and at
# sixteen rasteriser threads. Then the same shop on a dedicated server with
# a joined client, where the vote's countdown runs (see below).
# Usage: solvane_arena_shop_vote.sh SOLVANE IMAGEGOLDEN WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
imagegolden="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"
# Image failures in a folder of their own.
export KIV_GOLDEN_FAILURES="${KIV_GOLDEN_FAILURES:-${TMPDIR:-/tmp}/kiv-golden-failures}/arena-shop-vote"

printf '[Debug]\ngame_mode=*GameMode_Rogue_Sewer_Island_Thin_Place*\narena_challenge=0x16610501\n' >"$work/play.ini"
# Ten units at the hero's walking speed of six units a second.
printf 'frame 150: key down 22\nframe 250: key up 22\n' >"$work/play.events"
greeting=124
stopped=250
shot=$((stopped + 20))
banner='announcement show skin 0 text "The Break Room" subtext "Catch your breath and shop" glyph 0 sound "event:/UI/HUD/Announcement" duration 3.00'
for threads in 1 16; do
  scenario="the shop's choice popup on screen, $threads rasteriser threads"
  name="shot$threads"
  mkdir -p "$work/$name/home/.local/share" "$work/$name/frames"
  LP_NUM_THREADS=$threads HOME="$work/$name/home" XDG_DATA_HOME="$work/$name/home/.local/share" "$solvane" \
    --config "$work/play.ini" --events "$work/play.events" --fps 0 --set scale=1 --set native_scale=1 \
    --frames "$shot" --set metal_capture_frames="$shot" --set metal_capture_dir="$work/$name/frames" \
    --trace "$work/$name.trace" >"$work/$name.out" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  errors=$(grep -e "Error:" "$work/$name.out" | grep -v -e "Error: 'Record not found'")
  [ -z "$errors" ] || fail "an Error line: $(printf '%s\n' "$errors" | head -1)"
  expect_line "$work/$name.trace" "arena challenge 16610501 selected"
  # The debug start fills the flex-hex lists as the side hub's set-up does.
  expect_line "$work/$name.trace" "flex-hex lists: 25 flexes, 26 hexes"
  expect_line "$work/$name.trace" "level logic Arena_Room_Shop"
  at=$(frame_of "$work/$name.trace" "$banner")
  [ "$at" = "$greeting" ] || fail "the Break Room greeting shows at frame ${at:-none}, not $greeting"
  at=$(frame_of "$work/$name.trace" "player PktStopAt hero at 0.000 0.100 1.000 facing 0.000 1.000 sequence 8")
  [ "$at" = "$stopped" ] || fail "the hero does not stop on the middle choice at frame $stopped (${at:-never})"
  frame="$work/$name/frames/$(printf 'frame-%06d.png' "$shot")"
  if [ ! -f "$frame" ]; then
    fail "the display wrote no frame $shot"
  elif ! "$imagegolden" "$frame" arena/shop-vote; then
    fail "frame $shot differs from the golden"
  fi
done

# The same shop online: a dedicated server plays the challenge (its start-up's
# [Server] game_mode and [Debug] arena_challenge, with the flex-hex lists the
# server keeps) and a client joins. Online the shop's vote runs: once the
# host's line is over (the server hears no line, so it is over at once) the
# countdown starts from 30 and the client's HUD shows it under the line's
# caption, beside the three choices' effects. S walks the client's hero
# from the shop's entry onto the middle choice, where the server gives it
# the choice's button and the client shows the choice's popup. The client
# walks its own hero ahead of the server at the hero's move speed, on its
# own clock: unpaced, its refreshes are 1/60 s apart, so S held for 100 of
# them walks the ten units from the entry (0, -9) to the choice's centre as
# on the host. The server's answers still come in their own time, so the
# frame is checked for the banner's countdown, the popup's texts and a
# choice's ring, not against a golden. Then the client's player taps the
# popup's Confirm: its device sends its vote once, the server counts it and,
# everybody having voted, settles the vote within half a second (the chosen
# choice's flex and hex on the hero, the stage advanced once, the way out)
# and takes the countdown down within a second of that. The server draws
# the packs from its own seed, so the packs are read from the traces.
scenario="the shop's vote countdown and a choice's popup on a joined client"
start_bg() { # name program args...
  local name="$1"
  shift
  "$@" >"$work/$name.out" 2>&1 &
  eval "${name}_pid=$!"
}
printf '[Server]\ngame_mode = *GameMode_Rogue_Sewer_Island_Thin_Place*\n[Debug]\narena_challenge=0x16610501\n' \
  >"$work/server.ini"
# Ten units at the hero's six a second, at the local case's frames (the
# client's hero is there from its 15th frame); Confirm, at the bottom of the
# popup, 80 frames after the stop: the popup comes with the server's button
# some 30 frames after the stop, and the vote closes 30 s of the server's
# time after the shop's start, which a loaded client's unpaced frames
# (some 17 a second) reach by its 550th.
printf 'frame 150: key down 22\nframe 250: key up 22\nframe 330: touch began 2 422 340\nframe 331: touch ended 2 422 340 1\n' \
  >"$work/client.events"
mkdir -p "$work/server-home/.local/share" "$work/client-home/.local/share" "$work/client/frames"
HOME="$work/server-home" XDG_DATA_HOME="$work/server-home/.local/share" start_bg server "$solvane" --server 0 \
  --frames 0 --fps 60 --config "$work/server.ini" --trace "$work/server.trace"
deadline=$((SECONDS + 60))
until grep -q '^server: listening' "$work/server.out" || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.1; done
port=$(grep -m1 '^server: listening' "$work/server.out" | sed 's/.*:\([0-9]*\)$/\1/')
if [ -z "$port" ]; then
  fail "the server printed no port"
else
  # The client draws fewer frames than it runs: every twentieth drawn one
  # is kept, and the first twenty or more after the stop is looked at.
  HOME="$work/client-home" XDG_DATA_HOME="$work/client-home/.local/share" "$solvane" \
    --connect "127.0.0.1:$port" --frames 1300 --fps 0 --events "$work/client.events" \
    --set scale=1 --set native_scale=1 --set metal_capture_frames="$(seq -s, 100 20 1000)" \
    --set metal_capture_dir="$work/client/frames" --trace "$work/client.trace" >"$work/client.out" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "the client's exit code $rc"
fi
kill "$server_pid" 2>/dev/null
wait "$server_pid" 2>/dev/null
if [ -n "$port" ]; then
  for side in server client; do
    errors=$(grep -e "Error:" "$work/$side.out" | grep -v -e "Error: 'Record not found'")
    [ -z "$errors" ] || fail "an Error line from the $side: $(printf '%s\n' "$errors" | head -1)"
  done
  expect_line "$work/server.trace" "arena challenge 16610501 selected"
  expect_line "$work/server.trace" "flex-hex lists: 25 flexes, 26 hexes"
  expect_line "$work/server.trace" "level logic Arena_Room_Shop"
  expect_line "$work/server.trace" "level logic Arena_FlexHex_VotingCountdown"
  t="$work/client.trace"
  effects=$(grep -c '^effect build://Effects/Environment/Arena/Flex_Hex_Select/Flex_Hex_Select.pfx ' "$t")
  [ "$effects" -eq 3 ] || fail "the client shows $effects choice effects, not 3"
  caption='hud caption shown "Welcome to my arena! Three packs of power on the floor: pick one, together."'
  countdown='announcement show skin 0 text "Voting closes in 30" subtext "" glyph 0 sound "" duration 30.00'
  expect_line "$t" "$caption"
  expect_line "$t" "$countdown"
  [ "$(grep -c -F -x "$countdown" "$t")" -eq 1 ] || fail "the countdown did not start once"
  # The hero stops on the middle choice (within its radius of 1 around
  # (0, 1)) and holds its button there: the server's hero, close behind the
  # client's, may have entered the choice before the client's stopped.
  stop=$(grep -m1 '^player PktStopAt hero at ' "$t")
  echo "$stop" | awk '{ exit !($6 >= 0.0 && $6 <= 2.0) }' || fail "the hero did not stop on the middle choice: $stop"
  awk '/^player hero buttons / { last = $4 }
    /^player PktStopAt hero at / { if (!stopped) atStop = last; stopped = 1 }
    stopped && /^player hero buttons Buff_Rogue_FlexHex_ShowButton$/ { later = 1 }
    END { exit !(atStop == "Buff_Rogue_FlexHex_ShowButton" || later) }' "$t" ||
    fail "the stopped hero holds no choice button"
  at=$(awk '/^present frame / { f = $3 } /^player PktStopAt hero at / { print f; exit }' "$t")
  frame=""
  for f in $(seq 100 20 1000); do
    if [ -n "$at" ] && [ "$f" -ge $((at + 20)) ]; then
      frame="$work/client/frames/$(printf 'frame-%06d.png' "$f")"
      break
    fi
  done
  if [ -z "$frame" ] || [ ! -f "$frame" ]; then
    fail "the client wrote no frame after the stop (stopped at drawn frame ${at:-none})"
  else
    # The countdown's text on its banner, the popup's titles and
    # descriptions, and the left choice's violet ring on the floor.
    "$imagegolden" --stands-out "$frame" 300 4 240 22 40 >/dev/null || fail "no countdown banner in $(basename "$frame")"
    "$imagegolden" --stands-out "$frame" 290 272 260 50 200 >/dev/null || fail "no popup texts in $(basename "$frame")"
    "$imagegolden" --stands-out "$frame" 295 125 80 70 150 >/dev/null || fail "no choice ring in $(basename "$frame")"
  fi

  scenario="the client's Confirm votes and the server settles the vote"
  s="$work/server.trace"
  # Both sides hold the same three packs.
  offers=$(lines_of "$s" 'action 228 ActionInitFlexHexChoice ')
  [ "$(grep -c '^action 228 ActionInitFlexHexChoice ' "$s")" -eq 3 ] || fail "the server did not offer three packs: $offers"
  [ "$(lines_of "$t" 'action 228 ActionInitFlexHexChoice ')" = "$offers" ] || fail "the client holds other packs than the server's"
  expect_line "$s" "flex-hex countdown 30"
  [ "$(grep -m1 '^flex-hex countdown ' "$s")" = "flex-hex countdown 30" ] || fail "the server's countdown does not start from 30"
  [ "$(grep -m1 '^flex-hex countdown ' "$t")" = "flex-hex countdown 30" ] || fail "the client's countdown does not start from 30"
  # The shop's dialog closed on the client, which resumed the level
  # scripts its server had paused: the server takes the resume and drops
  # nothing the client sent.
  grep -q -x 'action 220 ActionNarrativePause state 0' "$s" || fail "the server did not take the client's narrative resume"
  grep -q '^server: counters .* dropped=0 ' "$work/server.out" || fail "the server dropped a packet of the client's: $(grep -m1 '^server: counters' "$work/server.out")"
  # One vote, sent once, for a choice on offer.
  votes=$(grep -c '^action 229 ActionSelectFlexHexChoice ' "$t")
  [ "$votes" -eq 1 ] || fail "the client voted $votes times, not once"
  choice=$(grep -m1 '^action 229 ActionSelectFlexHexChoice hero choice ' "$t" | awk '{ print $6 }')
  grep -q -e "^server: received peer=0 .*[=,]229:1\(,\|$\)" "$work/server.out" || fail "the server did not receive one vote"
  pack=$(grep -m1 "^action 228 ActionInitFlexHexChoice choice ${choice:-none} " "$s" | awk '{ print $7, $9 }')
  if [ -z "$pack" ]; then
    fail "the vote names no choice on offer (${choice:-no vote})"
  else
    set -- $pack
    flex="$1"
    hex="$2"
    counted=$(frame_of "$s" "flex-hex votes counted 1")
    settled=$(frame_of "$s" "action 230 ActionFlexHexVoteResult winner $choice")
    taken=$(frame_of "$s" "action 170 ActionCancelAnnouncement")
    [ -n "$counted" ] || fail "the server counted no vote"
    [ -n "$settled" ] || fail "the server did not settle the vote for $choice"
    if [ -n "$counted" ] && [ -n "$settled" ]; then
      [ $((settled - counted)) -le 30 ] || fail "the vote settled $((settled - counted)) frames after it was counted, not within 30"
    fi
    if [ -n "$settled" ] && [ -n "$taken" ]; then
      [ $((taken - settled)) -le 60 ] || fail "the countdown went $((taken - settled)) frames after the settlement, not within 60"
    else
      fail "the server did not take the countdown down"
    fi
    [ "$(grep -c '^action 230 ' "$s")" -eq 1 ] || fail "the server did not send one result"
    expect_line "$s" "flex-hex granted actor 000000000001 flex $flex held hex $hex held"
    expect_line "$s" "flex-hex countdown 0"
    for name in Arena_Unlock_Shop Arena_Create_Portal_From_Shop; do
      [ "$(grep -c -x "level logic $name" "$s")" -eq 1 ] || fail "the stage did not advance once ($name)"
    done
    # The client: the chosen pack on its hero, the way out, the countdown
    # taken down.
    for buff in "$flex" "$hex"; do
      [ "$(grep -c -x "action ActionApplyBuff hero flex-hex $buff" "$t")" -eq 1 ] || fail "the client's hero did not get $buff once"
    done
    [ "$(grep -c -x 'action 170 ActionCancelAnnouncement' "$t")" -eq 1 ] || fail "the client's countdown was not taken down once"
    awk '/^action 229 / { voted = 1 } voted && /^effect build:\/\/Effects\/Environment\/Portal\/Level_Portal.pfx / { portal = 1 }
      END { exit !portal }' "$t" || fail "the client shows no way out after its vote"
  fi
fi

finish "arena shop vote"
