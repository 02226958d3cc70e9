#!/usr/bin/env bash
# Builds the fuzz targets of Testing/Fuzz (clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) in build/fuzz and runs them:
#   bash scripts/fuzz.sh [--fresh] [TARGET|all] [SECONDS]
# TARGET is a target's name (pack, url, bundle, ...; all by default), SECONDS
# the time each target runs (60 by default). Up to FUZZ_JOBS targets (4 by
# default) run at once. Each target grows a working corpus of its own under
# build/fuzz/corpus/<target>, which --fresh starts again from the seeds; the
# checked-in seeds (Testing/Fuzz/corpus/<target>) are read, never written.
# A crashing, leaking, hanging or memory-hungry input is kept under
# build/fuzz/findings/<target>/ and makes the script fail. At the end it
# prints per target the executions, the coverage libFuzzer reached (cov:
# edges, ft: features) and the findings.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

fresh=0
if [ "${1:-}" = "--fresh" ]; then
  fresh=1
  shift
fi
target="${1:-all}"
seconds="${2:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "fuzz: SECONDS must be a whole number of at least 1, not '$seconds'" >&2
  exit 2
fi
jobs="${FUZZ_JOBS:-4}"

bash "$root/scripts/setup.sh"

build="$root/build/fuzz"
# -O1 with line tables, as fuzzing builds usually are: quick to compile, and
# the reports still name every line.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
  -DKIV_FUZZ=ON -DKIV_BUILD_TESTS=OFF -DKIV_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j "${KIV_BUILD_JOBS:-$(nproc)}"

seeds="$root/Testing/Fuzz/corpus"
dicts="$root/Testing/Fuzz/dict"
targets=()
for dir in "$seeds"/*/; do
  targets+=("$(basename "$dir")")
done
if [ "$target" != all ]; then
  if [ ! -x "$build/fuzz/fuzz_$target" ] || [ ! -d "$seeds/$target" ]; then
    echo "fuzz: no target '$target'; the targets are: ${targets[*]}" >&2
    exit 2
  fi
  targets=("$target")
fi

logs="$build/logs"
mkdir -p "$logs"
# The targets that need files make them in a private folder, in memory when
# the machine has /dev/shm.
scratch_base=/dev/shm
if [ ! -d "$scratch_base" ] || [ ! -w "$scratch_base" ]; then
  scratch_base="${TMPDIR:-/tmp}"
fi
scratch="$(mktemp -d "$scratch_base/kivfuzz-XXXXXX")"
trap 'rm -rf "$scratch"' EXIT

run_target() {
  local name="$1"
  local work="$build/corpus/$name"
  local findings="$build/findings/$name"
  if [ "$fresh" = 1 ]; then
    rm -rf "$work"
  fi
  rm -rf "$findings"
  mkdir -p "$work" "$findings"
  local dict=()
  if [ -f "$dicts/$name.dict" ]; then
    dict=(-dict="$dicts/$name.dict")
  fi
  # Leaks count as findings; memory limits stay at libFuzzer's defaults.
  TMPDIR="$scratch" \
  ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$findings/" "${dict[@]}" "$work" "$seeds/$name" \
      >"$logs/$name.log" 2>&1
}

# Runs the targets, at most $jobs at a time; each one's status lands in its log folder.
running=0
for name in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "fuzz: $name for ${seconds}s"
  ( if run_target "$name"; then echo 0; else echo $?; fi >"$logs/$name.status" ) &
  running=$((running + 1))
done
wait

failed=0
printf '%-12s %12s %8s %9s  %s\n' target executions cov ft findings
for name in "${targets[@]}"; do
  log="$logs/$name.log"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  line="$(grep -E '^#[0-9]+' "$log" | grep 'cov:' | tail -1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$line")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$line")"
  found="$(find "$build/findings/$name" -type f | wc -l)"
  status="$(cat "$logs/$name.status" 2>/dev/null || echo 1)"
  result=none
  if [ "$found" -gt 0 ] || [ "$status" != 0 ]; then
    result="$found input(s) in build/fuzz/findings/$name, log build/fuzz/logs/$name.log"
    failed=1
  fi
  printf '%-12s %12s %8s %9s  %s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" "$result"
done
exit "$failed"
