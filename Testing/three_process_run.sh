#!/usr/bin/env bash
# Three processes play one online run: a dedicated server and two clients
# that join it, each client's player played by the test build's player
# device (its event script's "autoplay on" after the join). The run goes
# through the chapter's rooms, rewards and portals to its end, back in the
# home lair; then the two clients' end states must agree with the server's.
# Usage: three_process_run.sh [--lobby KIVBACKEND] SOLVANE WORK_FOLDER [SECONDS [CHAPTER]]
# (--lobby: the clients start on the menus and reach the server through the
# lobby's screens and the backend, three_process_lobby.inc.sh)
# (SECONDS bounds the run's wall time; default 3300). The server's match
# starts in the CHAPTER's game mode ([Server] game_mode; default the first
# chapter's, "*GameMode_Rogue_Sewers*", for the whole run; the last
# chapter's, "*GameMode_Rogue_Rooftops*", ends the run at its own end),
# paced at 60 refreshes a second like the clients: the server's peers time
# out on its own clock, so it cannot run unpaced.
set -u
kivbackend=""
if [ "${1:-}" = "--lobby" ]; then
  kivbackend="$2"
  shift 2
fi
solvane="$1"
work="$2"
limit="${3:-3300}"
chapter="${4:-*GameMode_Rogue_Sewers*}"
chapter_pattern=$(printf '%s' "$chapter" | sed 's/\*/\\*/g')
rm -rf "$work"
mkdir -p "$work"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work/run}"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
expect_line() { # file pattern
  grep -q -x -e "$2" "$1" || fail "no line \"$2\" in $(basename "$1")"
}
# The first line matching pattern a comes before the first matching b.
expect_order() { # file a b
  local a b
  a=$(grep -n -x -m1 -e "$2" "$1" | cut -d: -f1)
  b=$(grep -n -x -m1 -e "$3" "$1" | cut -d: -f1)
  if [ -z "$a" ] || [ -z "$b" ] || [ "$a" -ge "$b" ]; then
    fail "\"$2\" does not come before \"$3\" in $(basename "$1")"
  fi
}
# Waits until the command succeeds, at most the seconds given.
wait_for() { # command seconds
  local deadline=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if eval "$1"; then return 0; fi
    sleep 0.5
  done
  eval "$1"
}
start_bg() { # name program args...
  local name="$1"
  shift
  "$@" >"$work/$name.out" 2>&1 &
  eval "${name}_pid=$!"
}
stop_bg() { # pid
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
# A process in its own home, as two phones are.
in_home() { # name program args...
  local name="$1"
  shift
  mkdir -p "$work/$name-home"
  HOME="$work/$name-home" XDG_DATA_HOME="$work/$name-home/.local/share" start_bg "$name" "$@"
}

# The server and the two clients, each joining by the server's address.
names=(Alda Brin)
uuids=(11111111-1111-4111-8111-111111111111 22222222-2222-4222-8222-222222222222)
clients=(first second)
start_server() {
  printf '[Server]\ngame_mode = %s\n' "$chapter" >"$work/server.ini"
  [ -z "$kivbackend" ] || lobby_server_settings "$work/server.ini"
  in_home server "$solvane" --server 0 --frames 0 --fps 60 --config "$work/server.ini" --trace "$work/server.trace"
  wait_for "grep -q '^server: listening' '$work/server.out'" 60 || { fail "the server printed no port"; exit 1; }
  port=$(grep -m1 '^server: listening' "$work/server.out" | sed 's/.*[: ]\([0-9]*\)$/\1/')
}
# Two players, each with its own name and id; the device takes the pad
# ten seconds in, once the player has joined.
start_clients_direct() {
  local i c
  for i in 0 1; do
    c=${clients[$i]}
    printf 'frame 600: autoplay on\n' >"$work/$c.events"
    in_home "$c" "$solvane" --connect "127.0.0.1:$port" --frames 0 --fps 60 --events "$work/$c.events" \
      --trace "$work/$c.trace" --player-name "${names[$i]}" --player-uuid "${uuids[$i]}" \
      --set screen_width=160 --set screen_height=90 --set scale=1 --set native_scale=1
  done
}

# A mode switch on the server ends its session's level and empties its peer
# table, which closes every player's connection (the server's own close,
# "reason=closed-by-server"); each client connects again and the server
# gives the player a hero in the next mode. Such a leave is no drop once the
# same player's hello and hero follow it. Any other leave, and a leave at a
# switch that the player does not come back from within the session's wait
# for reconnections (30 seconds, and a little), drops the player.
declare -A leave_seen
rejoin_grace=40
# The server's leaves and what followed each, one line a leave:
# "LINE rejoined|switch|other NAME".
leaves() {
  awk '
    /^server: peer-left peer=[0-9]* reason=[^ ]* name="/ {
      name = $0; sub(/.* name="/, "", name); sub(/"$/, "", name)
      n++; line[n] = NR; who[n] = name
      kind[n] = $4 == "reason=closed-by-server" ? "switch" : "other"
      next
    }
    /^server: peer-left / { n++; line[n] = NR; who[n] = ""; kind[n] = "other"; next }
    /^server: hello ok peer=[0-9]* name="/ {
      name = $0; sub(/.* name="/, "", name); sub(/"$/, "", name)
      peer = $4; sub(/peer=/, "", peer)
      for (i = 1; i <= n; i++)
        if (kind[i] == "switch" && who[i] == name && !hello[i]) { hello[i] = peer; break }
    }
    /^server: hero spawned peer=/ {
      peer = $4; sub(/peer=/, "", peer)
      for (i = 1; i <= n; i++) if (hello[i] == peer) done[i] = 1
    }
    END { for (i = 1; i <= n; i++) print line[i], (done[i] ? "rejoined" : kind[i]), who[i] }
  ' "$work/server.out"
}
# True once a player is lost; the first such leave is in $drop.
dropped() {
  local line kind name
  drop=""
  while read -r line kind name; do
    [ -n "$line" ] || continue
    case "$kind" in
      rejoined) ;;
      other) drop=$(sed -n "${line}p" "$work/server.out"); return 0 ;;
      switch)
        [ -n "${leave_seen[$line]:-}" ] || leave_seen[$line]=$SECONDS
        if [ $((SECONDS - leave_seen[$line])) -gt "$rejoin_grace" ]; then
          drop="$(sed -n "${line}p" "$work/server.out") (no rejoin in $rejoin_grace s)"
          return 0
        fi ;;
    esac
  done < <(leaves)
  return 1
}

if [ -n "$kivbackend" ]; then
  . "$(dirname "$0")/three_process_lobby.inc.sh"
fi
start_server
if [ -n "$kivbackend" ]; then
  start_clients_through_lobby || { stop_lobby_run; exit 1; }
else
  start_clients_direct
fi

# The run's end state, ten seconds after the session is home, on all three.
# A player the server drops before then ends the wait: the run cannot
# end as one.
started=$SECONDS
for side in first second server; do
  left=$((limit - (SECONDS - started)))
  [ "$left" -gt 0 ] || left=1
  wait_for "grep -qs '^run: save ' '$work/$side.trace' || dropped" "$left" ||
    fail "the $side did not see the run end in $limit s"
  dropped && break
done
echo "the run took $((SECONDS - started)) s"
if dropped; then
  fail "the server dropped a player before the run's end: $drop"
fi
stop_bg "$first_pid"
stop_bg "$second_pid"
stop_bg "$server_pid"
[ -z "$kivbackend" ] || stop_bg "$backend_pid"

# Both hellos, each player's hero, the leader.
for i in 0 1; do
  c=${clients[$i]}
  peer=$(grep -m1 '^net: joined ' "$work/$c.out" | sed 's/.* peer=//')
  [ -n "$peer" ] || { fail "the $c client did not join"; continue; }
  expect_line "$work/$c.out" "net: joined name=\"${names[$i]}\" revision=[0-9]* peer=$peer"
  expect_line "$work/server.out" "server: hello ok peer=$peer name=\"${names[$i]}\""
  expect_line "$work/server.out" "server: hero spawned peer=$peer hero=\*[A-Za-z]*\*"
  expect_order "$work/$c.out" "net: joined .*" "net: world-sync"
  # The other player joined this client's match.
  other=${uuids[$((1 - i))]}
  grep -q -x -e "net: peer-joined uuid=$other" "$work/$c.out" || fail "the $c client never saw the other player join"
  # The device took the pad after the join, with the hero there.
  expect_order "$work/$c.trace" "in-game local player spawned" "autoplay on"
done
# One hero for each join, the first and each one after a switch of mode
# (a peer id comes back with a later join).
heroes=$(awk '
  /^server: hello ok peer=/ { peer = $4; sub(/peer=/, "", peer); joins++; waiting[peer] = 1 }
  /^server: hero spawned peer=/ {
    peer = $4; sub(/peer=/, "", peer)
    if (waiting[peer]) { waiting[peer] = 0; spawned++ } else extra++
  }
  END { printf "%d %d %d\n", joins, spawned, extra }' "$work/server.out")
read -r joins spawned extra <<<"$heroes"
[ "$spawned" -eq "$joins" ] && [ "$extra" -eq 0 ] ||
  fail "$joins joins, $spawned with a hero, $extra heroes more"
echo "the players came back $(leaves | grep -c ' rejoined ') times after a switch of mode"

# The run: rooms, a reward chosen on each client, portals, to its end.
for c in first second; do
  t="$work/$c.trace"
  grep -q -e '^autoplay: device: \(picks the power\|takes the reward\|takes the room.s reward\|takes the heal\) ' "$t" ||
    fail "the $c client's player chose no reward"
  grep -q -e '^autoplay: device: walks to the portal ' "$t" || fail "the $c client's player took no portal"
done
claims=$(grep -c '^action 207 ActionClaimReward actor ' "$work/server.trace")
[ "$claims" -ge 2 ] || fail "the server carried out $claims reward claims"
rooms=$(grep -c '^level logic OnEnterRoom$' "$work/server.trace")
[ "$rooms" -ge 3 ] || fail "the run went through $rooms rooms"
for side in first second server; do
  t="$work/$side.trace"
  expect_order "$t" "run: in $chapter_pattern" 'run: over in \*GameMode_HomeLair_[0-8]\*'
done
if ! grep -q '^run: over in ' "$work/server.trace"; then
  echo "the run did not end ($rooms rooms)"
elif grep -q '^autoplay: device: the victory screen shows$' "$work/first.trace"; then
  echo "the run ended in victory after $rooms rooms"
else
  echo "the run ended in defeat after $rooms rooms"
fi
# Each client's save at the run's end: the run's end resets the run, saves
# and then switches home, so the save comes in the last chapter, before the
# session is home, and none is left to come after.
for c in first second; do
  awk '/^run: in / { saved = 0 } /^progression slot [0-9]* saved: / { saved = 1 } /^run: over in / { exit !saved }
       END { exit !saved }' "$work/$c.trace" || fail "the $c client wrote no save in the run's last chapter"
done

# The end states: the mode and room, both heroes (world id, health, coins)
# and the living actors agree on all three. Each client's save holds its own
# player's profile (name, id, what that player earned), so the two digests
# are shown, not compared.
grep '^run: state ' "$work/server.trace" >"$work/server.state"
[ "$(grep -c '^run: state hero ' "$work/server.state")" -eq 2 ] || fail "the server's end state holds not two heroes"
for c in first second; do
  grep '^run: state ' "$work/$c.trace" >"$work/$c.state"
  diff "$work/server.state" "$work/$c.state" >"$work/$c.diff" || fail "the $c client's end state: $(cat "$work/$c.diff")"
done
first_save=$(grep -m1 '^run: save ' "$work/first.trace")
second_save=$(grep -m1 '^run: save ' "$work/second.trace")
echo "saves: first $first_save, second $second_save"

# No Error line in any of the three (the cloud's missing records are the
# first run's on an empty cloud).
for side in server first second; do
  errors=$(grep -e "Error:" -e "\[UIML\] ERROR" "$work/$side.out" | grep -v -e "Error: 'Record not found'")
  [ -z "$errors" ] || fail "an Error line from the $side: $(printf '%s\n' "$errors" | head -1)"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "three processes played the run"
