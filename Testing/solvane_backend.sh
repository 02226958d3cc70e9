#!/usr/bin/env bash
# The backend program and the game against it, as a new user would run
# them: kivbackend prints its two listeners and stops by itself; a fault
# script that is not JSON is refused, and so are multiplayer options out of
# range; solvane, configured by a Startup.ini
# whose [Backend] names the running kivbackend, starts and joins its
# platform kernel thread, asks the connectivity page once and exits 0.
# Usage: solvane_backend.sh SOLVANE KIVBACKEND WORK_FOLDER
set -u
solvane="$1"
kivbackend="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"
# The backend keeps OpenSSL's per-thread state in thread-local storage,
# which the leak checker must scan (the game's runs do not, for Mesa).
backend_lsan="${LSAN_OPTIONS:-}"
backend_lsan="${backend_lsan//use_tls=0/use_tls=1}"
backend() { LSAN_OPTIONS="$backend_lsan" "$kivbackend" "$@"; }

scenario="kivbackend stops by itself"
start=$(date +%s.%N)
backend --max-seconds 2 >"$work/short.out" 2>&1
rc=$?
took=$(echo "$(date +%s.%N) - $start" | bc)
[ "$rc" -eq 0 ] || fail "exit code $rc"
grep -q '^LISTEN http 127\.0\.0\.1:[0-9]*$' "$work/short.out" || fail "no http listener line"
grep -q '^LISTEN https 127\.0\.0\.1:[0-9]*$' "$work/short.out" || fail "no https listener line"
[ "$(echo "$took >= 1.9 && $took < 6" | bc)" -eq 1 ] || fail "ran $took s"

scenario="a bad fault script"
echo 'not json' >"$work/faults.json"
backend --fault-script "$work/faults.json" >"$work/bad.out" 2>&1
rc=$?
[ "$rc" -eq 2 ] || fail "exit code $rc"
grep -q 'fault script is not a JSON object' "$work/bad.out" || fail "no message"

scenario="the multiplayer service's options"
for bad in "--game-server 127.0.0.1" "--game-server :9000" "--game-server h:0" "--game-server h:70000" \
           "--match-after-polls -1"; do
  # shellcheck disable=SC2086
  backend $bad --max-seconds 1 >"$work/mp.out" 2>&1
  rc=$?
  [ "$rc" -eq 2 ] || fail "$bad: exit code $rc"
done
backend --game-server 127.0.0.1:9100 --lower-case-ids --match-after-polls 3 --max-seconds 1 >"$work/mp.out" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "good options: exit code $rc"

scenario="solvane against kivbackend"
start_backend "$kivbackend" "$work/backend.out" 120
[ -n "$port" ] || fail "the backend did not start"
printf '[Backend]\nbase_url=http://127.0.0.1:%s\nplayfab_title_id=1A2B3\n[Connectivity]\nurl=http://127.0.0.1:%s/connectivity\n' \
  "$port" "$port" >"$work/Startup.ini"
"$solvane" --frames 60 --config "$work/Startup.ini" --trace "$work/game.trace" >"$work/game.out" 2>&1
rc=$?
kill "$server" 2>/dev/null
wait "$server"
server_rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ "$server_rc" -eq 0 ] || fail "the backend exited with $server_rc on SIGTERM"
expect_line "$work/game.trace" "platform kernel PlatformKernel_cURLPost thread started"
expect_line "$work/game.trace" "platform kernel thread joined"
grep -q '^startup 21 platform modules$' "$work/game.trace" || fail "no platform step"
# The simple HTTP client is made at start-up and the connectivity check asks
# its page once.
expect_line "$work/game.trace" "startup 12 simple http client made"
[ "$(grep -c '"method":"GET","path":"/connectivity",.*"status":200' "$work/backend.out")" -eq 1 ] \
  || fail "not one connectivity probe answered 200"

if [ "$failures" -ne 0 ]; then
  echo "$failures backend check(s) failed"
  exit 1
fi
echo "backend checks passed"
