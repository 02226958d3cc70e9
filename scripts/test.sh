#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test but the whole-game runs labelled "long". With --tsan:
# builds the test programs holding concurrency suites with ThreadSanitizer
# and runs the tests labelled "concurrency".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"

jobs="$(nproc)"
kind=asan
options=(-DKIV_SANITIZE="address,undefined" -DKIV_BUILD_BENCHMARKS=ON)
target=all
# The runs of a whole game ("long", tens of minutes each) are run by hand.
label=(-LE long)
if [ "${1:-}" = "--tsan" ]; then
  # Only the programs holding concurrency suites, everything at -O1 with line
  # tables: the level ThreadSanitizer is documented with.
  kind=tsan
  options=(-DKIV_SANITIZE="thread" -DKIV_BUILD_BENCHMARKS=OFF -DKIV_CONCURRENCY_TESTS_ONLY=ON
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")
  target=concurrency_tests
  label=(-L concurrency)
fi

build="$root/build/$kind"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_WERROR=ON "${options[@]}" >/dev/null
cmake --build "$build" -j "$jobs" --target "$target"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/Testing/tsan-libraries.supp"
cd "$build"
ctest --output-on-failure -j "$jobs" "${label[@]}"
