#!/usr/bin/env bash
# The shipped run across two processes: the host plays it and records what
# it sends its joined peer, a second process feeds those frames into a fresh
# client world; the client must end with the host's room, heroes, health,
# coins and living actors, and each second that changed them must show on
# the client a frame later as it did on the host. Usage: two_process_run.sh GPSCENARIO WORK_FOLDER
set -u
gpscenario="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

started=$(date +%s.%N)
"$gpscenario" shipped-run-peer --record "$work/peer.frames" >"$work/host.out" 2>"$work/host.err" ||
  fail "the host run ended with $?"
hosted=$(date +%s.%N)
"$gpscenario" --peer client --feed "$work/peer.frames" >"$work/client.out" 2>"$work/client.err" ||
  fail "the client replay ended with $?"
finished=$(date +%s.%N)

# Undeclared Error lines are reported on stderr.
for side in host client; do
  if [ -s "$work/$side.err" ]; then
    fail "the $side reported:"
    cat "$work/$side.err"
  fi
done
sed -n 's/^host state: //p' "$work/host.out" >"$work/host.state"
sed -n 's/^client state: //p' "$work/client.out" >"$work/client.state"
echo "host:"
sed 's/^/  /' "$work/host.state"
echo "client:"
sed 's/^/  /' "$work/client.state"
# In a chapter, or back in the home lair once the run is over.
grep -q '^mode \*GameMode_Rogue_' "$work/host.state" || grep -q '^the run is over at ' "$work/host.out" ||
  fail "the host ended in no chapter mode"
grep -q '^hero ' "$work/host.state" || fail "the host ended with no hero"
grep -q '^the client was fed [1-9][0-9]* frames' "$work/client.out" || fail "the client was fed nothing"
diff "$work/host.state" "$work/client.state" >"$work/state.diff" || {
  fail "the client's end state differs from the host's:"
  cat "$work/state.diff"
}
sed -n 's/^host at //p' "$work/host.out" >"$work/host.seconds"
sed -n 's/^client at //p' "$work/client.out" >"$work/client.seconds"
[ -s "$work/host.seconds" ] || fail "the host showed no second of its run"
diff "$work/host.seconds" "$work/client.seconds" >"$work/seconds.diff" || {
  fail "the client's run differs from the host's (host <, client >):"
  head -20 "$work/seconds.diff"
}
echo "seconds that changed the state, alike on both: $(grep -c ' s: mode ' "$work/host.seconds")"
awk -v a="$started" -v b="$hosted" -v c="$finished" \
  'BEGIN { printf "wall time: host %.1f s, client %.1f s\n", b - a, c - b }'
[ "$failures" -eq 0 ] && echo "two-process run: the client ends in the host's state"
exit $((failures > 0))
