#!/usr/bin/env bash
# Builds the headless host and runs it on the data that ships with the project.
# Extra arguments go to solvane (try --help).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target solvane
cd "$root"
exec "$build/solvane" "$@"
