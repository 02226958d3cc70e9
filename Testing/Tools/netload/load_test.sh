#!/usr/bin/env bash
# The load test: one solvane server and netload with 64 clients on loopback,
# checked by the driver. Every wait is bounded; the
# server stops by itself after 55 s at the latest.
# Usage: load_test.sh SOLVANE NETLOAD WORK_FOLDER
set -u
solvane="$1"
netload="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work/run}"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

# More clients than the server's max_peers, or settings it would refuse:
# netload says so and stops before connecting.
printf '[Server]\nmax_peers = 2\n' >"$work/two.ini"
printf '[Server]\nmax_peers = lots\n' >"$work/bad.ini"
"$netload" load --port 1 --clients 3 --config "$work/two.ini" >"$work/two.out" 2>&1
two=$?
"$netload" load --port 1 --clients 3 --config "$work/bad.ini" >"$work/bad.out" 2>&1
bad=$?
if [ "$two" -ne 2 ] || ! grep -q "^netload: FAIL --clients 3 is more than the server's max_peers=2" "$work/two.out"; then
  echo "load: netload took 3 clients for max_peers=2 (exit $two): $(cat "$work/two.out")"
  exit 1
fi
if [ "$bad" -ne 2 ] || ! grep -q "max_peers" "$work/bad.out"; then
  echo "load: netload took a bad max_peers (exit $bad): $(cat "$work/bad.out")"
  exit 1
fi

"$solvane" --server 0 --frames 3300 --fps 60 >"$work/server.out" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 1 1000); do
  port=$(grep -m1 '^server: listening' "$work/server.out" 2>/dev/null | sed 's/.*:\([0-9]*\)$/\1/')
  [ -n "$port" ] && break
  sleep 0.01
done
status=1
if [ -n "$port" ]; then
  "$netload" load --port "$port" --clients 64 --seconds 30
  status=$?
fi
kill "$server_pid" 2>/dev/null
wait "$server_pid" 2>/dev/null
[ -n "$port" ] || echo "load: the server printed no port"
grep -E '^server: (refused|dropped|peer-left)' "$work/server.out" | head -20
exit $status
