#!/usr/bin/env bash
# Runs the headless host briefly on the game data the build packed, once
# with only Data/ beside the executable and once with only Pack/: the data
# loads and the run logs no Error (nor anything more severe).
# Usage: solvane_shipped_data.sh SOLVANE WORK_FOLDER
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

for kind in Data Pack; do
  scenario="shipped $kind"
  [ -d "$built/$kind" ] || { fail "the build made no $kind/"; continue; }
  install_run "$kind" "$kind"
  run "$kind"
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  expect_line "$work/$kind.trace" "definitions load pool 0 done"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$work/$kind.out")
done

finish shipped-data
