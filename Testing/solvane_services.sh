#!/usr/bin/env bash
# Runs the headless host as a player would, with the Game Center stand-in's
# player set on the command line, and checks what the services deliver to
# the game: the cloud record zone's ready, once, in a frame's services step;
# no sign-in at the start for any player (a sign-in comes when the game asks
# for one); no cloud storage in kiosk mode; bad settings refused before
# anything runs.
# Usage: solvane_services.sh SOLVANE WORK_FOLDER
set -u
solvane="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

# Runs solvane with the arguments; the trace goes to $work/$name.trace.
run_with() { # name args...
  local name="$1"
  shift
  "$solvane" --frames 3 --trace "$work/$name.trace" "$@" >"$work/$name.out" 2>&1
  rc=$?
}
# The count of lines matching the pattern.
count() { # file pattern
  grep -c -e "$2" "$1"
}
# The line of the services event comes in its frame before that frame's input.
in_services_step() { # file event-prefix
  awk -v prefix="$2" '
    index($0, prefix) == 1 { n = split($0, w, " "); frame = w[n]; at = NR }
    at && $0 ~ "^input frame " frame " " { ok = NR > at; exit }
    END { exit !ok }' "$1"
}

scenario="signed in"
# The sign-in screen's answer with no screen up is only a warning.
printf 'frame 1: gamecenter-login ok\n' >"$work/login.events"
run_with in --events "$work/login.events" --set gc_state=signed-in --set gc_player=P1 --set gc_alias=Ada --set cloud_root="$work/cloud" --set gc_login=screen
t="$work/in.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ "$(count "$t" '^services signed ')" -eq 0 ] || fail "the start signed the player in or out"
[ "$(count "$t" '^services storage ready frame [1-3]$')" -eq 1 ] || fail "not one storage ready in frames 1-3"
grep -q -F -e "no Game Center sign-in screen waits for ok" "$work/in.out" || fail "the unanswered login line was not reported"
in_services_step "$t" "services storage ready " || fail "storage ready is not delivered before its frame's input"
# The start-up's status notifications reach the hub's services: 4, then 9 "$Startup".
[ "$(grep -e '^services status ' "$t" | head -2 | tr '\n' '|')" = 'services status 4|services status 9 $Startup|' ] ||
  fail "the start-up status notifications did not reach the hub as 4 then 9 \$Startup"

scenario="signed out"
run_with out --set gc_state=signed-out --set gc_player=P1 --set gc_alias=Ada
t="$work/out.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ "$(count "$t" '^services signed ')" -eq 0 ] || fail "a sign-in or sign-out reached the game"
[ "$(count "$t" '^services storage ready ')" -eq 1 ] || fail "not one storage ready"

scenario="default player"
run_with default
t="$work/default.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ "$(count "$t" '^services signed ')" -eq 0 ] || fail "signed in without gc_state"

scenario="kiosk"
run_with kiosk --kiosk --set gc_state=signed-in --set gc_player=P2 --set gc_alias=Kim
t="$work/kiosk.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ "$(count "$t" '^services signed ')" -eq 0 ] || fail "the start signed the player in or out"
[ "$(count "$t" '^services storage ')" -eq 0 ] || fail "cloud storage in kiosk mode"

for bad in gc_state=maybe gc_state= gc_player= gc_unknown=1 gc_login=always gc_friends_auth=9 cloud_root=relative; do
  scenario="--set $bad"
  run_with bad --set "$bad"
  [ "$rc" -eq 2 ] || fail "exit code $rc, not 2"
  grep -q -F -e "unknown key or bad value" "$work/bad.out" || fail "no reason given"
  [ ! -s "$work/bad.trace" ] || fail "something ran"
done

# The device services' stand-ins: the review controller can be absent, and
# "share-done" with no share sheet on screen only warns.
scenario="no review controller"
run_with nostore --set storekit=0
[ "$rc" -eq 0 ] || fail "exit code $rc"
for bad in storekit=2 storekit=; do
  scenario="--set $bad"
  run_with bad --set "$bad"
  [ "$rc" -eq 2 ] || fail "exit code $rc, not 2"
  [ ! -s "$work/bad.trace" ] || fail "something ran"
done
scenario="share-done without a sheet"
printf 'frame 2: share-done\n' >"$work/share.events"
run_with share --events "$work/share.events"
[ "$rc" -eq 0 ] || fail "exit code $rc"
grep -q -F -e "share-done with no share sheet on screen" "$work/share.out" || fail "no warning"
[ "$(count "$work/share.trace" '^share done')" -eq 0 ] || fail "a sheet ended that was never shown"

finish services
