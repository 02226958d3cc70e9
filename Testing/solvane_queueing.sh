#!/usr/bin/env bash
# Two players meet in one online run through matchmaking, as new users
# would: a game server (`solvane --server 0`), kivbackend placing its
# sessions on that server, and the whole-client matchmaking test run twice at
# once, each as a player of its own who signs in and finds a run. Both are
# handed the same PIN, host and port, each starts its online session, and
# the game server greets both.
# Usage: solvane_queueing.sh SOLVANE KIVBACKEND GAMEAPPTESTS WORK_FOLDER
set -u
solvane="$1"
kivbackend="$2"
tests="$3"
work="$4"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"
scenario="matchmaking from outside"
wait_for() { # condition, at most 60 s
  local deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if eval "$1"; then return 0; fi
    sleep 0.01
  done
  eval "$1"
}
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
}
trap cleanup EXIT

# The Game Center players' signing key, which the PlayFab side checks.
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$work/gc.pem" >/dev/null 2>&1 &&
  openssl pkey -in "$work/gc.pem" -pubout -out "$work/gc.pub" >/dev/null 2>&1 || {
  fail "openssl could not make the signing key"
  finish "queueing"
}

# kivbackend numbers its game sessions from "gs-1"; the one match of this run
# is the first, and the game server serves that session.
"$solvane" --server 0 --session gs-1 --frames 0 --fps 60 >"$work/server.out" 2>&1 &
pids+=($!)
wait_for "grep -q '^server: listening' '$work/server.out'" || fail "the game server printed no port"
game_port=$(grep -m1 '^server: listening' "$work/server.out" | sed 's/.*[: ]\([0-9]*\)$/\1/')

lsan="${LSAN_OPTIONS:-}"
LSAN_OPTIONS="${lsan//use_tls=0/use_tls=1}" "$kivbackend" --max-seconds 150 --playfab-key "$work/gc.pub" \
  --bundle-id com.kiv.solvane --game-server "127.0.0.1:${game_port:-1}" --lower-case-ids \
  --qos-region WestEurope --qos-port "$((20000 + RANDOM % 20000))" \
  >"$work/backend.out" 2>&1 &
pids+=($!)
wait_for "grep -q '^CERT ' '$work/backend.out'" || fail "kivbackend did not start"
https_port=$(sed -n 's/^LISTEN https 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/backend.out")
key_url=$(sed -n 's/^KEYURL //p' "$work/backend.out")
cert=$(sed -n 's/^CERT //p' "$work/backend.out")

if [ "$failures" -eq 0 ]; then
  players=()
  for player in P1 P2; do
    mkdir -p "$work/$player"
    {
      # OpenSSL keeps per-thread state in thread-local storage, which the
      # leak checker must scan.
      (cd "$work/$player" && HOME="$work/$player" XDG_DATA_HOME="$work/$player/share" KIV_CA_FILE="$cert" \
        LSAN_OPTIONS="${lsan//use_tls=0/use_tls=1}" \
        KIV_QUEUE_BACKEND_URL="https://localhost:$https_port/" KIV_QUEUE_PLAYER="$player" \
        KIV_QUEUE_GC_KEY="$work/gc.pem" KIV_QUEUE_KEY_URL="$key_url" \
        "$tests" --gtest_filter='QueueingFromOutside.*' >"$work/$player.out" 2>&1)
      echo $? >"$work/$player.rc"
    } &
    players+=($!)
  done
  wait "${players[@]}"
  for player in P1 P2; do
    rc=$(cat "$work/$player.rc" 2>/dev/null)
    [ "$rc" = "0" ] || fail "the player $player's run ended with '${rc:-nothing}' (see $work/$player.out)"
    grep -q '^\[  PASSED  \] 1 test' "$work/$player.out" || fail "the player $player's case did not pass"
  done
  first=$(grep -m1 '^queue match ' "$work/P1.out")
  second=$(grep -m1 '^queue match ' "$work/P2.out")
  [ -n "$first" ] || fail "the first player was handed no match"
  [ "$first" = "$second" ] || fail "the players were handed different matches: '$first' and '$second'"
  [ "$first" = "${first/port=$game_port/}" ] && fail "the match is not on the game server: '$first'"
  # Both players are greeted; the server plays the game's entry mode, which
  # the first player's run moves on (to the home lair), and each switch of
  # mode closes every connection, so a player there at the switch is
  # greeted again.
  hellos=$(grep -c '^server: hello ok peer=' "$work/server.out")
  switches=$(grep -c '^server: game mode "' "$work/server.out")
  [ "$hellos" -ge 2 ] && [ "$hellos" -le $((2 * switches)) ] ||
    fail "the game server greeted $hellos players for 2 players and $((switches - 1)) switches of mode"
fi
finish "queueing"
