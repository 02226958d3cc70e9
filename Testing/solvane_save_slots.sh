#!/usr/bin/env bash
# Runs the headless host twice on one cloud root and checks the save slots:
# the first run's first save request reaches the session delegate, a new
# slot 0 is chosen and written, and the run ends with its save uploaded;
# slot 0's file is then in the application-support folder in the compressed
# form and the cloud holds its record; the second run loads slot 0 from both
# copies, agreeing, at the revision the first run uploaded last. Then two
# phones on one cloud root and the conflict their slot 0 saves make.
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

scenario="two phones, one account"
# Two installations on one cloud root each save slot 0: phone A first,
# then phone B offline (it cannot see A's save and starts a slot 0 of its
# own). Both start paced, so that each draws its own identifiers (an
# unpaced run's fixed seed would give both the same installation). Then B
# starts online on the menus: the save slots show slot 0 in conflict,
# Escape goes back, "Play" opens the conflict popup and a tap on the cloud
# side keeps the cloud save, which the local file then holds.
phones="$work/phones"
mkdir -p "$phones/a" "$phones/b" "$phones/cloud"
phone() { # name frames [options...]
  HOME="$phones/$1" XDG_DATA_HOME="$phones/$1/.local/share" "$solvane" --frames "$2" --set "cloud_root=$phones/cloud" \
    "${@:3}" --trace "$phones/$1.trace" >"$phones/$1.out" 2>&1
  rc=$?
}
phone a 2 --fps 60
[ "$rc" -eq 0 ] || fail "phone A: exit code $rc"
phone b 2 --fps 60 --set cloud_fault=network
[ "$rc" -eq 0 ] || fail "phone B: exit code $rc"
for name in a b; do
  grep -q -E '^progression slot 0 saved: taken 1 to-cloud 1 rev ' "$phones/$name.trace" || fail "phone $name saved no slot 0"
done
installation() { cat "$phones/$1/.local/share/com.kiv.solvane/installId" 2>/dev/null; }
[ -n "$(installation a)" ] && [ "$(installation a)" != "$(installation b)" ] \
  || fail "the phones' installations are \"$(installation a)\" and \"$(installation b)\""
printf '[Debug]\nstart_in_menu=1\n' >"$phones/Startup.ini"
{
  printf 'frame 30: touch began 1 421 268\nframe 31: touch ended 1 421 268 1\n'
  printf 'frame 60: touch began 2 261 326\nframe 61: touch ended 2 261 326 1\n'
  printf 'frame 90: key down 41\nframe 91: key up 41\n'
  printf 'frame 120: touch began 3 422 226\nframe 121: touch ended 3 422 226 1\n'
  printf 'frame 160: touch began 4 480 215\nframe 161: touch ended 4 480 215 1\n'
  printf 'frame 200: terminate\n'
} >"$phones/events.txt"
phone b 400 --fps 0 --config "$phones/Startup.ini" --events "$phones/events.txt" --set scale=1 --set native_scale=1
t="$phones/b.trace"
[ "$rc" -eq 0 ] || fail "phone B again: exit code $rc"
grep -q 'LeakSanitizer' "$phones/b.out" && fail "phone B again: a leak was reported"
while IFS= read -r line; do
  fail "phone B again: logged: $line"
done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$phones/b.out")
grep -q -E '^progression slot 0 loaded: file 1 cloud 1 conflict 1 rev ' "$t" || fail "slot 0 was not loaded in conflict"
# A key is heard before its frame's input line (the frame before stands
# for it), a touch in its own.
awk '
  /^input frame 60 kinds 8 / { slots = NR }
  /^save slots shown: 0 CannotLoad conflict, 1 CannotLoad empty, 2 CannotLoad empty, 3 CannotLoad empty$/ {
    if (slots && !shown) shown = NR }
  /^input frame 89 / { back = NR }
  /^ui screen left Save_Slots$/ { if (back) left = NR }
  /^input frame 120 kinds 8 / { play = NR }
  /^ui screen entered Resolve_Conflict$/ { if (play) popup = NR }
  /^input frame 160 kinds 8 / { remote = NR }
  /^progression slot 0 resolved: kept cloud, / { if (remote) resolved = NR }
  END { exit !(slots && shown && back && left && play && popup && remote && resolved && shown < back \
               && left < play && popup < remote) }' "$t" \
  || fail "the conflict's steps are \"$(grep -e '^input frame \(60\|89\|120\|160\) ' -e '^save slots ' -e '^ui screen ' -e '^progression ' "$t" | tr '\n' '|')\""
digests="$(sed -n 's/^progression slot 0 resolved: kept cloud, file \([0-9a-f]\{32\}\) cloud \([0-9a-f]\{32\}\)$/\1 \2/p' "$t")"
[ -n "$digests" ] && [ "${digests% *}" = "${digests#* }" ] || fail "the local and cloud saves differ: \"$digests\""

finish "save slot"
