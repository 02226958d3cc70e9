#!/usr/bin/env bash
# Runs the headless host twice on one cloud root and checks the save slots:
# the first run's first save request reaches the session delegate, a new
# slot 0 is chosen and written, and the run ends with its save uploaded;
# slot 0's file is then in the application-support folder in the compressed
# form and the cloud holds its record; the second run loads slot 0 from both
# copies, agreeing, at the revision the first run uploaded last.
# Usage: solvane_save_slots.sh SOLVANE WORK_FOLDER
set -u
solvane="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/cloud"
. "$(dirname "$0")/solvane_startup_helpers.sh"

run_with() { # name
  "$solvane" --frames 20 --fps 0 --set "cloud_root=$work/cloud" --trace "$work/$1.trace" >"$work/$1.out" 2>&1
  rc=$?
}

scenario="first run"
run_with first
[ "$rc" -eq 0 ] || fail "exit code $rc"
t="$work/first.trace"
grep -q -e '^session save request received 0 to-cloud ' "$t" || fail "no save request reached the session delegate"
expect_line "$t" "progression most recent slot 0 chosen"
grep -q -E '^progression slot 0 loaded: file 0 cloud 0 conflict 0 rev [0-9a-f-]{36}$' "$t" \
  || fail "slot 0 was not started anew"
# A request that saved to the file alone is uploaded when the run ends.
if grep -q -e '^session save request received 0 to-cloud 0$' "$t"; then
  grep -q -E '^progression slot 0 uploaded: rev ' "$t" || fail "the local save was not uploaded at the end"
fi
uploaded="$(grep -E '^progression slot 0 (saved: taken [01] to-cloud 1|uploaded:) rev ' "$t" | tail -1 | sed 's/.* rev //')"
[ -n "$uploaded" ] || fail "nothing reached the cloud"
file="$XDG_DATA_HOME/com.kiv.solvane/local.GameState0.json"
if [ -f "$file" ]; then
  [ "$(od -An -t u4 -N 4 "$file" | tr -d ' ')" = "1234" ] || fail "slot 0's file is not in the compressed form"
else
  fail "no file $file"
fi
[ "$(find "$work" -name '*.GameState[1-9]*' | wc -l)" -eq 0 ] || fail "another slot was written"
if command -v sqlite3 >/dev/null; then
  database="$(find "$work/cloud" -name cloud.sqlite | head -1)"
  [ -n "$database" ] || fail "no cloud database"
  # Slot 0 is the only save slot in the cloud; the consent and difficulty
  # documents are the player's other records.
  [ -z "$database" ] || [ "$(sqlite3 "$database" "select name from records where name like 'GameState%'")" = "GameState0" ] \
    || fail "the cloud's records are \"$(sqlite3 "$database" "select name from records" | tr '\n' ' ')\""
  [ -z "$database" ] || sqlite3 "$database" "select contents from records where name = 'GameState0'" \
    | grep -q -F -e "\"rev\":\"$uploaded\"" || fail "the cloud record is not at revision $uploaded"
fi

scenario="second run"
run_with second
[ "$rc" -eq 0 ] || fail "exit code $rc"
t="$work/second.trace"
expect_line "$t" "progression slot 0 loaded: file 1 cloud 1 conflict 0 rev $uploaded"
! grep -q -e '^progression slot [1-9]' "$t" || fail "another slot was loaded"

finish "save slot"
