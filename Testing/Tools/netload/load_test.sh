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
