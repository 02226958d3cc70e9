#!/usr/bin/env bash
# Runs the headless host as a player would and checks the return reminders:
# a hard suspend leaves the eleven reminders, with the shipped English texts,
# in the device's notification file; the next start removes them; moving the
# notification clock a day past a suspend delivers the first reminder with
# badge 1; kiosk mode schedules nothing.
# Usage: solvane_notifications.sh SOLVANE WORK_FOLDER
set -u
solvane="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"
unset XDG_STATE_HOME
store="$HOME/.local/state/kiv-device/$(hostname)/notifications.json"

# Runs solvane for 60 frames with the events; the trace goes to $work/$name.trace.
run_events() { # name events args...
  local name="$1"
  printf '%b' "$2" >"$work/$name.events"
  shift 2
  "$solvane" --frames 60 --fps 0 --set notify_auth=authorized --events "$work/$name.events" \
    --trace "$work/$name.trace" "$@" >"$work/$name.out" 2>&1
  rc=$?
}
# The pending reminders of the file: "identifier|interval|title|body" a line.
pending() {
  python3 -c '
import json, sys
for p in json.load(open(sys.argv[1]))["pending"]:
    print("%s|%d|%s|%s" % (p["identifier"], p["interval"], p["title"], p["body"]))' "$store"
}

scenario="suspend"
run_events suspend 'frame 30: background\nframe 31: expire\n'
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ -f "$store" ] || fail "no notifications.json in the device root"
expect_line "$work/suspend.trace" "game background reminders 11"
pending >"$work/suspend.pending" 2>"$work/suspend.err" || fail "the file does not read: $(cat "$work/suspend.err")"
[ "$(wc -l <"$work/suspend.pending")" -eq 11 ] || fail "not eleven reminders"
days=(1 3 5 8 11 14 17 20 23 26 29)
for i in $(seq 0 10); do
  grep -q -e "^Kiv::Solvane::LocalNotification::$i|$((days[i] * 86400))|" "$work/suspend.pending" ||
    fail "reminder $i is not due after ${days[i]} days"
done
# Every reminder shows one of the five shipped pairs, title with its message.
while IFS='|' read -r _ _ title body; do
  case "$title|$body" in
    "Come back!|Your hero is waiting in the lair." | "The sewers stir|New foes gather below the city." | \
      "Your run awaits|Pick up where you left off." | "Coins to spend|The upgrade station has something new." | \
      "The city needs you|Jump back in for another run.") ;;
    *) fail "a reminder shows \"$title\" / \"$body\"" ;;
  esac
done <"$work/suspend.pending"

scenario="next start"
# Long enough for every reminder: none is left to deliver after the start.
run_events restart 'frame 5: advance-clock 2592000\n'
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_line "$work/restart.trace" "notification clock on 2592000 s, 0 delivered"

scenario="a day after a suspend"
run_events later 'frame 30: background\nframe 31: expire\nframe 32: advance-clock 86400\n'
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_line "$work/later.trace" "notification delivered Kiv::Solvane::LocalNotification::0 badge 1"
expect_line "$work/later.trace" "notification clock on 86400 s, 1 delivered"

scenario="kiosk"
rm -f "$store"
run_events kiosk 'frame 30: background\nframe 31: expire\n' --kiosk
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_line "$work/kiosk.trace" "game background reminders 0"

scenario="bad clock line"
run_events bad 'frame 3: advance-clock soon\n'
[ "$rc" -eq 2 ] || fail "exit code $rc, not 2"
[ ! -s "$work/bad.trace" ] || fail "something ran"

finish notifications
