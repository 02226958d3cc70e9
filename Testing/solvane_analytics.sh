#!/usr/bin/env bash
# Runs the headless host twice with an analytics collector configured and the
# player's consent undecided, and checks the analytics cache files: each run
# leaves its events as "gec." files in the application-support folder (a
# first line holding the creation time, then one JSON event a line), nothing
# outside that folder, and the second run takes up what the first left, as
# its removal of a stale and a broken file there shows.
# Usage: solvane_analytics.sh SOLVANE WORK_FOLDER
set -u
solvane="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

cat >"$work/Startup.ini" <<'INI'
[Analytics]
base_url=http://127.0.0.1:9/live
app_id_a=aaaaaaaa-0000-4000-8000-000000000001
app_key_a=S0VZLUE=
app_id_b=bbbbbbbb-0000-4000-8000-000000000002
app_key_b=S0VZLUI=
INI

run_with() { # name
  "$solvane" --frames 10 --fps 0 --config "$work/Startup.ini" --trace "$work/$1.trace" >"$work/$1.out" 2>&1
  rc=$?
}
# The cache files anywhere under the work folder.
cache_files() {
  find "$work" -name 'gec.*' -type f | sort
}
# A cache file is 40 characters, its first line a number, every other line
# a JSON object with an event name.
well_formed() { # file
  local name
  name="$(basename "$1")"
  [ "${#name}" -eq 40 ] || return 1
  head -1 "$1" | grep -q -x -E '[0-9]+' || return 1
  [ "$(tail -n +2 "$1" | grep -c -v -E '^\{"event_id":"[0-9a-f-]{36}","event_type":"[^"]*","event_name":.*\}$')" -eq 0 ]
}

scenario="first run"
run_with first
[ "$rc" -eq 0 ] || fail "exit code $rc"
grep -q -x -F -e "startup 20 analytics on" "$work/first.trace" || fail "analytics did not start"
first="$(cache_files)"
[ -n "$first" ] || fail "no cache file"
folder=""
for file in $first; do
  well_formed "$file" || fail "$(basename "$file") is not a cache file"
  folder="$(dirname "$file")"
done
[ "$folder" = "$XDG_DATA_HOME/$(basename "$folder")" ] || fail "cache files outside the application-support folder: $first"
[ "$(printf '%s\n' "$first" | grep -c -v -F -e "$folder/")" -eq 0 ] || fail "cache files in two folders"

scenario="second run"
stale="$folder/gec.00000000-0000-4000-8000-000000000001"
broken="$folder/gec.00000000-0000-4000-8000-000000000002"
printf '%s\n{"event_id":"x"}\n' "$(($(date +%s) - 86400))" >"$stale"
printf 'not a number\n{"event_id":"x"}\n' >"$broken"
run_with second
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ ! -e "$stale" ] || fail "the day-old file was not taken away"
[ ! -e "$broken" ] || fail "the broken file was not taken away"
for file in $first; do
  [ -e "$file" ] || fail "the first run's $(basename "$file") is gone although nothing was sent"
done
second="$(cache_files)"
[ "$(printf '%s\n' "$second" | wc -l)" -gt "$(printf '%s\n' "$first" | wc -l)" ] || fail "the second run left no file of its own"
[ "$(printf '%s\n' "$second" | grep -c -v -F -e "$folder/")" -eq 0 ] || fail "cache files outside $folder"

finish analytics
