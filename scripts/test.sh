#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test. With --tsan: builds with ThreadSanitizer and runs the tests
# labelled "concurrency".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

jobs="$(nproc)"
kind=asan
sanitize="address,undefined"
label=()
if [ "${1:-}" = "--tsan" ]; then
  kind=tsan
  sanitize="thread"
  label=(-L concurrency)
fi

build="$root/build/$kind"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKIV_SANITIZE="$sanitize" -DKIV_WERROR=ON \
  -DKIV_BUILD_BENCHMARKS="$([ "$kind" = asan ] && echo ON || echo OFF)" >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
cd "$build"
ctest --output-on-failure -j "$jobs" "${label[@]}"
