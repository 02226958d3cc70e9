#!/usr/bin/env bash
# A player signed in to Game Center, as a new user runs the game against
# the local backend program: the run reaches its first save and signs in,
# the platform's achievements are loaded after the sign-in (none yet), and
# a save of a new player changes none of them, so none is reported. A
# second run on the same cloud root, whose GameKit stand-in holds the first
# achievement completed, loads it.
# Usage: solvane_achievements.sh SOLVANE KIVBACKEND WORK_FOLDER
set -u
solvane="$1"
kivbackend="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work/cloud"
. "$(dirname "$0")/solvane_startup_helpers.sh"

start_backend "$kivbackend" "$work/backend.out" 240
[ -n "$port" ] || { echo "FAIL: the backend did not start"; exit 1; }
printf '[Backend]\nbase_url=http://127.0.0.1:%s/\nplayfab_title_id=1A2B3\n[Connectivity]\nurl=http://127.0.0.1:%s/connectivity\n' \
  "$port" "$port" >"$work/Startup.ini"

run_signed_in() { # name
  "$solvane" --frames 900 --fps 0 --config "$work/Startup.ini" --set gc_state=signed-in \
    --set "cloud_root=$work/cloud" --trace "$work/$1.trace" >"$work/$1.out" 2>&1
  rc=$?
}

scenario="a new player signed in"
run_signed_in first
[ "$rc" -eq 0 ] || fail "exit code $rc"
t="$work/first.trace"
grep -q -E '^progression slot 0 saved: ' "$t" || fail "the run never saved"
grep -q -E '^services signed in ' "$t" || fail "the player was not signed in"
expect_line "$t" "achievements loaded 0"
! grep -q -e '^achievement reported ' "$t" || fail "a new player's save reported $(lines_of "$t" 'achievement reported ')"
# The load comes after the sign-in.
signed=$(grep -n -m1 -E '^services signed in ' "$t" | cut -d: -f1)
loaded=$(grep -n -m1 -x -e 'achievements loaded 0' "$t" | cut -d: -f1)
[ -n "$signed" ] && [ -n "$loaded" ] && [ "$loaded" -gt "$signed" ] || fail "the achievements were not loaded after the sign-in"

scenario="what the platform holds is loaded at the next sign-in"
file=$(find "$work/cloud" -path '*gamekit*' -name achievements.json | head -1)
if [ -z "$file" ]; then
  folder=$(find "$work/cloud" -type d -path '*gamekit/*' | head -1)
  [ -n "$folder" ] || folder="$work/cloud/gamekit/local-player"
  mkdir -p "$folder"
  file="$folder/achievements.json"
fi
printf '{"achievements":[{"identifier":"com.kiv.solvane.FirstRunFinished","percentComplete":100}]}' >"$file"
run_signed_in second
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_line "$work/second.trace" "achievements loaded 1"
! grep -q -e '^achievement reported ' "$work/second.trace" || fail "a save reported $(lines_of "$work/second.trace" 'achievement reported ')"

kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
finish "achievement"
