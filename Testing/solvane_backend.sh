#!/usr/bin/env bash
# The backend program and the game against it, as a new user would run
# them: kivbackend prints its two listeners and stops by itself; a fault
# script that is not JSON is refused, and so are multiplayer options out of
# range; the help desk takes tickets only for the account the title data
# hands out; solvane, configured by a Startup.ini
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
           "--match-after-polls -1" "--first-pin AB12" "--first-pin ab12cd"; do
  # shellcheck disable=SC2086
  backend $bad --max-seconds 1 >"$work/mp.out" 2>&1
  rc=$?
  [ "$rc" -eq 2 ] || fail "$bad: exit code $rc"
done
backend --game-server 127.0.0.1:9100 --lower-case-ids --match-after-polls 3 --first-pin KV7N2Q --max-seconds 1 >"$work/mp.out" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "good options: exit code $rc"

scenario="the help desk"
# The help desk's account lives in the title data alone: without a
# reportConfig holding "e" and "t", or with a root that is no path, the
# options are refused.
printf '{"reportConfig":"{\\"e\\":\\"desk@kiv.test\\"}"}\n' >"$work/no-token.json"
printf '{"reportConfig":"{\\"e\\":\\"desk@kiv.test\\",\\"t\\":\\"desk-secret-7\\"}"}\n' >"$work/title.json"
while IFS='|' read -r what options; do
  # shellcheck disable=SC2086
  backend $options --max-seconds 1 >"$work/desk-bad.out" 2>&1
  rc=$?
  [ "$rc" -eq 2 ] || fail "$what: exit code $rc"
done <<EOF
no title data|--help-desk /desk
no token|--help-desk /desk --title-data $work/no-token.json
no root|--help-desk desk --title-data $work/title.json
a root ending in /|--help-desk /desk/ --title-data $work/title.json
EOF
# A ticket with the account's basic authentication is taken (201), one with
# another token refused (401); the log shows neither token.
start_backend "$kivbackend" "$work/desk.out" 60 --title-data "$work/title.json" --help-desk /desk
if [ -z "$port" ]; then
  fail "the backend did not start: $(tr '\n' '|' <"$work/desk.out")"
else
  ticket='{"ticket":{"subject":"Solvane In-Game Player Report"}}'
  for case in "desk@kiv.test/token:desk-secret-7|201" "desk@kiv.test/token:wrong-secret|401"; do
    credentials="${case%|*}"
    status=$(curl -s -o /dev/null -w '%{http_code}' -X POST -H 'Content-Type: application/json' \
      -H "Authorization: Basic $(printf '%s' "$credentials" | base64 -w0)" --data "$ticket" \
      "http://127.0.0.1:$port/desk/api/v2/tickets")
    [ "$status" = "${case#*|}" ] || fail "${credentials#*:}: status $status, not ${case#*|}"
  done
  kill "$server" 2>/dev/null
  wait "$server"
  [ "$(grep -c '"method":"POST","path":"/desk/api/v2/tickets",.*"status":201' "$work/desk.out")" -eq 1 ] \
    || fail "not one ticket taken"
  [ "$(grep -c '"method":"POST","path":"/desk/api/v2/tickets",.*"status":401' "$work/desk.out")" -eq 1 ] \
    || fail "not one ticket refused"
  grep -q -e 'desk-secret-7' -e 'wrong-secret' -e "$(printf '%s' 'desk@kiv.test/token:desk-secret-7' | base64 -w0)" \
    "$work/desk.out" && fail "a token reached the log"
fi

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
