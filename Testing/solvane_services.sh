#!/usr/bin/env bash
# Runs the headless host as a player would, with the Game Center stand-in's
# player set on the command line, and checks what the services deliver to
# the game: no sign-in at the start for any player (a sign-in comes when the
# game asks for one); the cloud account's store with its record zone and
# subscription under the cloud root, a record another device writes reaching
# the game once, none in kiosk mode; bad settings refused before anything
# runs.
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
# One device alone: no other device changed the records.
[ "$(count "$t" '^services data changed ')" -eq 0 ] || fail "a record change reached a device alone on its cloud"
grep -q -F -e "no Game Center sign-in screen waits for ok" "$work/in.out" || fail "the unanswered login line was not reported"
# The start-up's status notifications reach the hub's services: 4, then 9 "$Startup".
[ "$(grep -e '^services status ' "$t" | head -2 | tr '\n' '|')" = 'services status 4|services status 9 $Startup|' ] ||
  fail "the start-up status notifications did not reach the hub as 4 then 9 \$Startup"

scenario="signed out"
run_with out --set gc_state=signed-out --set gc_player=P1 --set gc_alias=Ada
t="$work/out.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ "$(count "$t" '^services signed ')" -eq 0 ] || fail "a sign-in or sign-out reached the game"
[ "$(count "$t" '^services data changed ')" -eq 0 ] || fail "a record change reached a device alone on its cloud"

scenario="default player"
# A phone of its own: the device keeps in its user defaults that it made the
# account's zone and subscription, so a device that ran before makes none.
run_with default --set cloud_root="$work/default-cloud" --set cloud_account=player-1 \
  --set device_root="$work/default-device"
t="$work/default.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ "$(count "$t" '^services signed ')" -eq 0 ] || fail "signed in without gc_state"
store="$work/default-cloud/player-1/cloud.sqlite"
[ -f "$store" ] || fail "no account store under the cloud root"
[ "$(sqlite3 "$store" "SELECT name FROM zones")" = "DataStore" ] || fail "the record zone is not DataStore alone"
[ "$(sqlite3 "$store" "SELECT id || ' ' || zone FROM subscriptions")" = "data-subscription-id DataStore" ] ||
  fail "the subscription is not data-subscription-id on DataStore alone"
[ -d "$work/default-cloud/player-1/Documents" ] || fail "no documents folder in the account"

scenario="another device's record"
# The player's other phone writes a record into the shared account while
# this one runs: it reaches the application as one remote notification and
# the game as one record change.
cloud="$work/shared-cloud"
"$solvane" --frames 240 --fps 30 --trace "$work/shared.trace" --set cloud_root="$cloud" \
  --set device_root="$work/shared-device" >"$work/shared.out" 2>&1 &
pid=$!
store="$cloud/local/cloud.sqlite"
for _ in $(seq 1 600); do
  [ -f "$store" ] && [ "$(sqlite3 -cmd ".timeout 5000" "$store" "SELECT COUNT(*) FROM subscriptions" 2>/dev/null)" = 1 ] &&
    break
  sleep 0.1
done
sqlite3 -cmd ".timeout 5000" "$store" "BEGIN IMMEDIATE;
  INSERT INTO feed (device, kind, zone, name) VALUES ('other-phone', 0, 'DataStore', 'GameState0');
  INSERT OR REPLACE INTO records (zone, name, type, name_field, contents, version)
    VALUES ('DataStore', 'GameState0', 'Data', 'GameState0', CAST('{}' AS BLOB), last_insert_rowid());
  COMMIT;" || fail "the other device's write failed"
wait "$pid"
rc=$?
t="$work/shared.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
# The push comes as a remote notification (message 3), then the change.
[ "$(count "$t" '^message 3$')" -eq 1 ] || fail "not one remote notification for the other device's record"
[ "$(count "$t" '^services data changed frame ')" -eq 1 ] || fail "not one record change from the other device"
in_services_step "$t" "services data changed " || fail "the record change is not delivered before its frame's input"

scenario="service starts and stops"
# The start makes the services in its table's order within start-up step 19,
# the stop ends them in its own order in shutdown step 7, before its line.
run_with steps --set cloud_root="$work/steps-cloud"
t="$work/steps.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ "$(grep -e '^startup 19 ' "$t" | tr '\n' '|')" = "startup 19 services 0x8993e|startup 19 service started game connect manager|\
startup 19 service started movie player|startup 19 service started analytics switch|startup 19 service started local notifications|\
startup 19 service started share service|startup 19 service started cloud storage|" ] || fail "service starts"
[ "$(grep -e '^service stopped ' -e '^shutdown [78] ' "$t" | tr '\n' '|')" = "service stopped notification observers|\
service stopped analytics switch|service stopped movie player|service stopped game connect manager|service stopped share service|\
service stopped cloud storage|shutdown 7 services|shutdown 8 analytics listener destroy|" ] || fail "service stops"

scenario="kiosk"
run_with kiosk --kiosk --set gc_state=signed-in --set gc_player=P2 --set gc_alias=Kim --set cloud_root="$work/kiosk-cloud"
t="$work/kiosk.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ "$(count "$t" '^services signed ')" -eq 0 ] || fail "the start signed the player in or out"
[ ! -e "$work/kiosk-cloud" ] || fail "cloud storage in kiosk mode"
[ "$(count "$t" '^startup 19 service started ')" -eq 5 ] || fail "not five services started in kiosk mode"
[ "$(count "$t" 'service started cloud storage$')" -eq 0 ] || fail "cloud storage started in kiosk mode"

for bad in gc_state=maybe gc_state= gc_player= gc_unknown=1 gc_login=always gc_friends_auth=9 cloud_root=relative \
  cloud_account=../x cloud_fault=flaky icloud_container=2 cloud_unknown=1; do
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
