#!/usr/bin/env bash
# Runs the headless host through its scenarios: timed runs, the trace,
# event scripts, signals, the memory report, the device probe, the open-file
# limit, bad input and online play. Usage:
# solvane_scenarios.sh SOLVANE WORK_FOLDER [NETLOAD]
# (the online cases that record through a proxy need NETLOAD)
# HOME and the XDG folders should point into the build folder (CTest does).
set -u
solvane="$1"
work="$2"
netload="${3:-}"
rm -rf "$work"
mkdir -p "$work"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work/run}"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
report="$XDG_RUNTIME_DIR/com.kiv.solvane/kiv_memory_report.txt"

failures=0
fail() {
  echo "FAIL [$scenario]: $*"
  failures=$((failures + 1))
}
expect_line() { # file pattern
  grep -q -x -e "$2" "$1" || fail "no line \"$2\" in $(basename "$1")"
}
expect_no_line() {
  ! grep -q -x -e "$2" "$1" || fail "unexpected line \"$2\" in $(basename "$1")"
}
count_lines() {
  grep -c -x -e "$2" "$1"
}
# The first line matching pattern a comes before the first matching b.
expect_order() { # file a b
  local a b
  a=$(grep -n -x -m1 -e "$2" "$1" | cut -d: -f1)
  b=$(grep -n -x -m1 -e "$3" "$1" | cut -d: -f1)
  if [ -z "$a" ] || [ -z "$b" ] || [ "$a" -ge "$b" ]; then
    fail "\"$2\" does not come before \"$3\""
  fi
}
# The first line matching b after the first matching a: the screens mark
# the player active on every hover and selection, so an activity may also
# come earlier.
expect_after() { # file a b
  awk -v a="$2" -v b="$3" '$0 ~ "^(" a ")$" { seen = 1 } seen && $0 ~ "^(" b ")$" { found = 1; exit }
    END { exit !found }' "$1" || fail "\"$3\" does not follow \"$2\""
}
# Runs solvane; stdout+stderr go to $work/<name>.out; the exit code is kept in rc.
run() { # name args...
  local name="$1"
  shift
  "$solvane" "$@" >"$work/$name.out" 2>&1
  rc=$?
}
# Waits until the command succeeds, at most 60 s: beside a whole parallel
# test run under the sanitizers a process's start-up alone can take half that.
wait_for() {
  local deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if eval "$1"; then return 0; fi
    sleep 0.01
  done
  eval "$1"
}
# True when the first lines matching the two patterns lie in the same
# host tick ("tick N" lines).
same_tick() { # trace pattern-a pattern-b
  awk -v a="$2" -v b="$3" '
    /^tick [0-9]+$/ { tick = $2 }
    !ta && $0 ~ "^" a "$" { ta = tick }
    !tb && $0 ~ "^" b "$" { tb = tick }
    END { exit !(ta != "" && ta == tb) }' "$1"
}
script() { # name, then lines on stdin
  cat >"$work/$1.events"
}

# --- A timed run: about 2 s, ticks each followed by a drain, then shutdown.
scenario="timed run"
start=$(date +%s%N)
run timed --frames 120 --fps 60 --trace "$work/timed.trace"
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
t="$work/timed.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ "$elapsed_ms" -ge 1950 ] || fail "ran $elapsed_ms ms, less than 120 refreshes at 60 Hz take"
[ "$elapsed_ms" -le 60000 ] || fail "ran $elapsed_ms ms"
expect_order "$t" "bridge" "application"
expect_order "$t" "init" "window key"
[ "$(count_lines "$t" 'tick [0-9]*')" -eq 120 ] || fail "not 120 ticks"
# Every tick's drain comes before the next tick; shutdown after the last drain.
awk '
  /^tick / { if (open) bad = 1; open = $2 }
  /^drain / { if ($2 != open) bad = 1; open = 0 }
  /^shutdown$/ { if (open) bad = 1; shut = NR }
  /^drain 120$/ { last = NR }
  END { exit (bad || !shut || !last || shut < last) }' "$t" || fail "ticks, drains and shutdown out of order"
expect_order "$t" "applicationWillTerminate" "shutdown"

# --- No sleeping: 600 ticks, which pacing at 60 Hz alone spreads over ten
# seconds, end in less than that once the start-up and shutdown (timed by a
# run of one tick on the same settings) are taken out. A paced run cannot,
# however fast the machine, so a run over the bound is tried again (up to three
# times): on a loaded machine an unpaced run's frames (the menu's hero view
# among them) can take most of the ten seconds, and one slow try says nothing.
scenario="fps 0"
# A small screen on the menus ([Debug] start_in_menu), so neither drawing
# nor a match's world decides the time: the host's pacing does.
printf '[Debug]\nstart_in_menu=1\n' >"$work/fast.ini"
fast_run() { # name frames
  local began
  began=$(date +%s%N)
  run "$1" --frames "$2" --fps 0 --config "$work/fast.ini" --trace "$work/$1.trace" --set screen_width=160 \
    --set screen_height=90 --set scale=1 --set native_scale=1
  elapsed_ms=$(( ($(date +%s%N) - began) / 1000000 ))
}
tries=""
for try in 1 2 3; do
  fast_run fastone 1
  around_ms=$elapsed_ms
  fast_run fast 600
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  [ "$(count_lines "$work/fast.trace" 'tick [0-9]*')" -eq 600 ] || fail "not 600 ticks"
  [ "$(count_lines "$work/fast.trace" 'drain [0-9]*')" -eq 600 ] || fail "not 600 drains"
  ticks_ms=$((elapsed_ms - around_ms))
  tries="$tries $ticks_ms"
  [ "$ticks_ms" -lt 9900 ] && break
done
[ "$ticks_ms" -lt 9900 ] || fail "600 ticks took$tries ms (start-up and shutdown aside) without sleeping"

# --- The frame thread runs while the host runs; SIGTERM ends the run cleanly.
scenario="frame thread and SIGTERM"
"$solvane" --frames 0 --trace "$work/term.trace" >"$work/term.out" 2>&1 &
pid=$!
wait_for "grep -q -x GameSolvane /proc/$pid/task/*/comm 2>/dev/null" || fail "no GameSolvane thread"
wait_for "grep -q '^tick 3$' '$work/term.trace'" || fail "no ticks"
kill -TERM "$pid"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc after SIGTERM"
expect_line "$work/term.trace" "signal 15"
expect_order "$work/term.trace" "signal 15" "applicationWillTerminate"
expect_order "$work/term.trace" "applicationWillTerminate" "shutdown"
expect_line "$work/term.trace" "exit"

# --- Lifecycle event scripts.
scenario="background"
script background <<'EOF'
frame 3: background
EOF
run background --frames 6 --fps 0 --events "$work/background.events" --trace "$work/background.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_line "$work/background.trace" "suspend"
expect_line "$work/background.trace" "applicationDidEnterBackground state 2"
expect_no_line "$work/background.trace" "suspendHard"

scenario="background, expire, foreground"
script expire <<'EOF'
frame 3: background
frame 4: expire
frame 5: foreground
EOF
run expire --frames 8 --fps 0 --events "$work/expire.events" --trace "$work/expire.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_order "$work/expire.trace" "suspend" "suspendHard"
expect_order "$work/expire.trace" "suspendHard" "resumeFromHard"
expect_line "$work/expire.trace" "applicationWillEnterForeground state 1"
expect_no_line "$work/expire.trace" "resume"

scenario="background, foreground, twice background"
script twice <<'EOF'
frame 3: background
frame 4: foreground
frame 6: background
frame 7: background
EOF
run twice --frames 9 --fps 0 --events "$work/twice.events" --trace "$work/twice.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_order "$work/twice.trace" "suspend" "resume"
[ "$(count_lines "$work/twice.trace" 'suspend')" -eq 2 ] || fail "not one suspend per background spell"
[ "$(count_lines "$work/twice.trace" 'resume')" -eq 1 ] || fail "not one resume"

scenario="foreground while launching"
script launching <<'EOF'
frame 0: foreground
EOF
run launching --frames 3 --fps 0 --events "$work/launching.events" --trace "$work/launching.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_line "$work/launching.trace" "applicationWillEnterForeground state 1"
expect_no_line "$work/launching.trace" "resume"
expect_no_line "$work/launching.trace" "resumeFromHard"

scenario="kiosk"
run kiosk --frames 6 --fps 0 --kiosk --events "$work/background.events" --trace "$work/kiosk.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_line "$work/kiosk.trace" "suspendHard"
expect_no_line "$work/kiosk.trace" "suspend"

# --- Signals USR1 and USR2 act as background and foreground.
scenario="SIGUSR1 and SIGUSR2"
"$solvane" --frames 0 --trace "$work/usr.trace" >"$work/usr.out" 2>&1 &
pid=$!
wait_for "grep -qs '^tick 2$' '$work/usr.trace'" || fail "no ticks"
kill -USR1 "$pid"
wait_for "grep -q -x 'applicationDidEnterBackground state 2' '$work/usr.trace'" || fail "SIGUSR1 did not suspend"
kill -USR2 "$pid"
wait_for "grep -q -x 'resume' '$work/usr.trace'" || fail "SIGUSR2 did not resume"
kill -INT "$pid"
wait "$pid"
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc after SIGINT"
expect_order "$work/usr.trace" "suspend" "resume"

# --- The memory report: written by a warning, deleted by the transitions.
scenario="memory warnings"
script warnings <<'EOF'
frame 2: memory-warning 601
EOF
run warnings --frames 4 --fps 0 --events "$work/warnings.events"
[ "$rc" -eq 0 ] || fail "exit code $rc"
logged=$(grep -c 'Alert:     Recieved low memory warning. This should not happen and will likely cause failure of the application' "$work/warnings.out")
[ "$logged" -eq 3 ] || fail "$logged alerts for 601 warnings, not 3"
script warnings600 <<'EOF'
frame 2: memory-warning 600
EOF
run warnings600 --frames 4 --fps 0 --events "$work/warnings600.events"
logged=$(grep -c 'Alert:     Recieved low memory warning' "$work/warnings600.out")
[ "$logged" -eq 2 ] || fail "$logged alerts for 600 warnings, not 2"
[ ! -e "$report" ] || fail "the report outlived termination"

for transition in background foreground terminate; do
  scenario="memory report deleted by $transition"
  rm -f "$report"
  if [ "$transition" = foreground ]; then
    printf 'frame 2: background\nframe 3: memory-warning\n' >"$work/report.events"
  else
    printf 'frame 2: memory-warning\n' >"$work/report.events"
  fi
  "$solvane" --frames 0 --events "$work/report.events" >"$work/report.out" 2>&1 &
  pid=$!
  wait_for "[ -s '$report' ]" || fail "no report after a warning"
  case "$transition" in
    background) kill -USR1 "$pid"; wait_for "[ ! -e '$report' ]" || fail "report kept" ;;
    foreground) kill -USR2 "$pid"; wait_for "[ ! -e '$report' ]" || fail "report kept" ;;
  esac
  kill -TERM "$pid"
  wait "$pid"
  [ ! -e "$report" ] || fail "report kept after termination"
done

# --- Messages: URL, calls, battery.
scenario="messages"
# A URL longer than the message's 511 characters would be cut into another
# request: it is not acted on. One of 511 goes whole.
long_url="https://example.com/$(printf 'a%.0s' $(seq 1 580))"
[ "${#long_url}" -eq 600 ] || fail "test URL is ${#long_url} characters"
longest_url="${long_url:0:511}"
script messages <<EOF
frame 2: open-url $long_url
frame 2: open-url $longest_url
frame 3: call incoming
frame 3: call outgoing
frame 3: call connected
frame 3: call connected ended
frame 3: call outgoing ended
frame 4: battery charging 0.5
EOF
run messages --frames 8 --fps 0 --events "$work/messages.events" --trace "$work/messages.trace"
m="$work/messages.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ "$(count_lines "$m" "message 1")" -eq 1 ] || fail "not one URL message"
expect_line "$m" "client url 511"
[ "$(grep -c -F "Opened URL of 600 characters is longer than the 511 it may have; not acted on" "$work/messages.out")" -eq 1 ] \
  || fail "no one warning for the long URL"
[ "$(grep -x -e 'message [0-9]*' "$m" | sed -n '2,6p' | tr '\n' ' ')" = "message 9 message 10 message 11 message 12 message 10 " ] \
  || fail "call messages not 9, 10, 11, 12, 10"
# Ringing, dialling and connected calls each queue the code of a started
# call; an ended call queues nothing. The frame tells the call's listeners.
[ "$(grep -o -x -e 'frame [0-9]* message [0-9]*' "$m" | awk '{print $4}' | tr '\n' ' ')" = "2 2 2 2 " ] \
  || fail "frame messages not four started calls"
[ "$(count_lines "$m" 'client event onPhoneCallStarted')" -eq 4 ] || fail "not four call notifications"
expect_line "$m" "message 0"

scenario="calls in one frame"
script calls <<EOF
frame 2: call incoming
frame 2: call outgoing
frame 2: call connected
frame 4: call ended
EOF
run calls --frames 6 --fps 0 --events "$work/calls.events" --trace "$work/calls.trace"
c="$work/calls.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
[ "$(grep -x -e 'frame [0-9]* message [0-9]*' "$c" | tr '\n' '|')" = "frame 2 message 2|frame 2 message 2|frame 2 message 2|" ] \
  || fail "the three calls are not three started calls of frame 2"
[ "$(count_lines "$c" 'client event onPhoneCallStarted')" -eq 3 ] || fail "not three call notifications"
expect_line "$c" "message 12"

scenario="URL while in the background"
script bgurl <<EOF
frame 2: background
frame 3: open-url solvane://away
frame 4: foreground
EOF
run bgurl --frames 6 --fps 0 --events "$work/bgurl.events" --trace "$work/bgurl.trace"
u="$work/bgurl.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_order "$u" "suspend" "client url 14"
expect_order "$u" "client url 14" "resume"

scenario="launch URL"
run launchurl --frames 2 --fps 0 --launch-url "solvane://start" --trace "$work/launchurl.trace"
expect_line "$work/launchurl.trace" "client url 15"

# --- Touches: a tap between two polls, and a 33rd finger.
scenario="touch"
script tap <<'EOF'
frame 3: touch began 1 10 20
frame 3: touch ended 1 10 20
EOF
run tap --frames 8 --fps 0 --events "$work/tap.events" --trace "$work/tap.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
touches=$(grep -e '^input frame' "$work/tap.trace" | awk '{print $5 "/" $7}' | uniq | tr '\n' ' ')
case "$touches" in
  *"8/1 0/0 "*) ;;
  *) fail "touch frames \"$touches\", expected kinds 8 with one touch, then none" ;;
esac
[ "$(grep -c -e 'kinds 8 touches 1' "$work/tap.trace")" -eq 2 ] || fail "tap not seen in exactly two frames"
for i in $(seq 1 33); do echo "frame 2: touch began $i $i 5"; done >"$work/fingers.events"
run fingers --frames 4 --fps 0 --events "$work/fingers.events" --trace "$work/fingers.trace"
grep -q 'kinds 8 touches 32$' "$work/fingers.trace" || fail "33 fingers not held to 32"
! grep -q 'touches 33' "$work/fingers.trace" || fail "a 33rd finger was taken"

# --- The device probe.
probe() { # set expected
  run probe --frames 1 --fps 0 $1 --trace "$work/probe.trace"
  [ "$rc" -eq 0 ] || fail "exit code $rc for $1"
  grep -q -e "$2" "$work/probe.trace" || fail "$1: no \"$2\" in \"$(grep probe "$work/probe.trace")\""
}
scenario="probe"
probe "--set machine=iPhone11,8" "^probe machine iPhone11,8 hardware 8 "
probe "--set machine=iPad11,6" "^probe machine iPad11,6 hardware 28 "
probe "--set machine=AppleTV6,2" "^probe machine AppleTV6,2 hardware 0 "
probe "--set version=15" " os 15\.0\.0 "
probe "--set version=15.4.1.2" " os 0\.0\.0 "
probe "--set idiom=pad --set scale=1" " family 2$"
# The machine is an Info line, which the default log leaves out.
expect_no_line "$work/probe.out" "type \.\.\..*"

# --- The open-file limit: at least 512, never above the hard limit, never lowered.
scenario="open-file limit"
limit_of() { # ulimit commands
  (
    eval "$1" || exit 99
    "$solvane" --frames 0 >"$work/limit.out" 2>&1 &
    pid=$!
    # The frame thread starts after the probe has set the limit.
    wait_for "grep -q -x GameSolvane /proc/$pid/task/*/comm 2>/dev/null"
    awk '/Max open files/ {print $4 "/" $5}' "/proc/$pid/limits"
    kill -TERM "$pid"
    wait "$pid"
  )
}
hard=$(ulimit -Hn)
if [ "$hard" = unlimited ] || [ "$hard" -ge 1024 ]; then
  got=$(limit_of "ulimit -Sn 256")
  [ "${got%%/*}" = 512 ] || fail "soft 256 became ${got%%/*}, not 512"
  got=$(limit_of "ulimit -Sn 1024")
  [ "${got%%/*}" = 1024 ] || fail "soft 1024 became ${got%%/*}"
fi
got=$(limit_of "ulimit -Sn 200 && ulimit -Hn 300")
[ "$got" = "300/300" ] || fail "soft 200 under hard 300 became $got, not 300/300"

# --- Bad input: usage and exit 2 before anything runs.
scenario="bad input"
run badflag --frobnicate --trace "$work/badflag.trace"
[ "$rc" -eq 2 ] || fail "unknown flag: exit code $rc"
grep -q '^usage: solvane' "$work/badflag.out" || fail "unknown flag: no usage"
[ ! -e "$work/badflag.trace" ] || fail "unknown flag: the run started"
run badvalue --fps fast
[ "$rc" -eq 2 ] || fail "bad --fps: exit code $rc"
run badset --set nosuchkey=1
[ "$rc" -eq 2 ] || fail "bad --set: exit code $rc"
run badmetal --set metal_drawable_wait=soon
[ "$rc" -eq 2 ] || fail "bad display --set: exit code $rc"
run goodmetal --frames 2 --fps 0 --set metal_drawable_wait=0.5 --set "metal_capture_frames=1,3"
[ "$rc" -eq 0 ] || fail "display --set: exit code $rc"
# Frames that draw nothing present nothing, so none is captured: a dedicated
# server draws nothing.
mkdir -p "$work/capture"
run nodraw --server 0 --frames 2 --fps 0 --set "metal_capture_frames=1,2" --set "metal_capture_dir=$work/capture"
[ "$rc" -eq 0 ] || fail "capture of frames drawing nothing: exit code $rc"
[ -z "$(ls -A "$work/capture")" ] || fail "a frame that drew nothing was captured: $(ls "$work/capture")"
printf 'frame 1: background\n\nframe 2: sideways\n' >"$work/badline.events"
run badline --events "$work/badline.events" --trace "$work/badline.trace"
[ "$rc" -eq 2 ] || fail "bad event line: exit code $rc"
grep -q 'line 3' "$work/badline.out" || fail "bad event line not named by its number"
[ ! -e "$work/badline.trace" ] || fail "bad event line: the run started"
run noscript --events "$work/no-such.events"
[ "$rc" -eq 2 ] || fail "missing event script: exit code $rc"
run help --help
[ "$rc" -eq 0 ] || fail "--help: exit code $rc"
grep -q '^  metal_drawable_wait 1 ' "$work/help.out" || fail "--help does not list the --set keys with defaults"

# --- Keyboards, pads and text through the event script. The host traces each
# frame's input at its present: "present kinds K keys C,... modifiers M" for a
# frame with input and "present pad S family F buttons 0xB changed 0xC axes
# A0..A7" for every connected slot. 60 Hz keeps one script frame per game frame.
# The keyboard cases press their keys once the first run's match is under
# way: setting up a match drops the input held until then, and the host sets
# up two at once (the chapter loader's in frame 2, then, 0.1 s of game time
# later, the home lair's in frame 12).
scenario="key usages"
script keys <<'EOF'
frame 16: key down 40
frame 17: key up 40
frame 18: key down 158
frame 19: key up 158
frame 20: key down 88
frame 21: key up 88
frame 22: key down 227
frame 23: key up 227
frame 24: key down 231
frame 25: key up 231
frame 26: key down 73
frame 27: key up 73
EOF
run keys --frames 29 --fps 0 --events "$work/keys.events" --trace "$work/keys.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
# 74 KEY_RETURN, 99 KEY_NUM_ENTER, 104 KEY_COMMAND; usage 73 maps to no key.
held=$(grep -e '^present kinds' "$work/keys.trace" | awk '{print $3 "/" $5}' | tr '\n' ' ')
[ "$held" = "2/74 2/74 2/99 2/104 2/104 " ] || fail "keys held \"$held\", expected 74 74 99 104 104 with kinds 2"

scenario="modifiers"
script modifiers <<'EOF'
frame 16: key down 225
frame 16: key down 4
frame 17: key up 4
frame 17: key down 224
frame 18: key down 4
frame 19: key up 4
frame 19: key up 224
frame 19: key up 225
EOF
run modifiers --frames 21 --fps 0 --events "$work/modifiers.events" --trace "$work/modifiers.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
# KEY_A 0, KEY_LSHIFT 76, KEY_LCONTROL 78.
expect_line "$work/modifiers.trace" "present kinds 2 keys 0,76 modifiers 1"
expect_line "$work/modifiers.trace" "present kinds 2 keys 0,76,78 modifiers 5"
expect_order "$work/modifiers.trace" "present kinds 2 keys 0,76 modifiers 1" "present kinds 2 keys 0,76,78 modifiers 5"

scenario="key phases"
script phases <<'EOF'
frame 16: key down 44
frame 17: key up 44 stationary
frame 18: key up 44 changed
frame 20: key down 44
frame 21: key up 44 cancelled
EOF
run phases --frames 23 --fps 0 --events "$work/phases.events" --trace "$work/phases.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
# KEY_SPACE 75: held through the stationary press, let go by changed and cancelled.
[ "$(count_lines "$work/phases.trace" 'present kinds 2 keys 75 modifiers 0')" -eq 3 ] \
  || fail "space not held in exactly frames 16, 17 and 20"

scenario="touch and key"
script touchkey <<'EOF'
frame 16: touch began 1 10 20
frame 16: key down 40
frame 17: touch ended 1 10 20
frame 17: key up 40
EOF
run touchkey --frames 19 --fps 0 --events "$work/touchkey.events" --trace "$work/touchkey.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_line "$work/touchkey.trace" "present kinds 10 keys 74 modifiers 0"

scenario="pad buttons and sticks"
script pad <<'EOF'
frame 2: pad connect 1 "DualShock 4" "Any Vendor"
frame 4: pad press 1 buttonA 1
frame 4: pad press 1 rightShoulder 1
frame 5: pad press 1 buttonA 0
frame 6: pad stick 1 left 0 1
frame 7: pad trigger 1 right 0.5
EOF
run pad --frames 9 --fps 0 --events "$work/pad.events" --trace "$work/pad.trace"
p="$work/pad.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
first=$(grep -m1 -e '^present pad ' "$p")
case "$first" in
  "present pad 0 family 4 buttons 0x0 changed 0x0 "*) ;;
  *) fail "first pad frame \"$first\", expected slot 0 family 4 and no buttons" ;;
esac
expect_line "$p" "present pad 0 family 4 buttons 0x108 changed 0x108 axes 0 0 0 0 0 0 0 0"
expect_line "$p" "present pad 0 family 4 buttons 0x100 changed 0x8 axes 0 0 0 0 0 0 0 0"
expect_order "$p" "present pad 0 family 4 buttons 0x108 changed 0x108 .*" "present pad 0 family 4 buttons 0x100 changed 0x8 .*"
# GAMEPAD_AXIS_LTHUMB_Y is the fourth axis (y grows downwards), the right trigger the fifth.
expect_line "$p" "present pad 0 family 4 buttons 0x100 changed 0x0 axes 0 0 0 -1 0 0 0 0"
expect_line "$p" "present pad 0 family 4 buttons 0x100 changed 0x0 axes 0 0 0 -1 0.5 0 0 0"
expect_line "$p" "present kinds 1 keys - modifiers 0"

scenario="input map lists"
script back <<'EOF'
frame 5: key down 41
frame 6: key up 41
EOF
run back --frames 20 --fps 0 --events "$work/back.events" --trace "$work/back.trace"
b="$work/back.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
# Escape released: the opening flow has the menu set on, the gameplay set off.
[ "$(count_lines "$b" 'input mOnBack 1')" -eq 1 ] || fail "Escape did not raise mOnBack 1 once"
expect_order "$b" "input frame 5 kinds 2 touches 0" "input mOnBack 1"
expect_order "$b" "input mOnBack 1" "input frame 6 kinds 0 touches 0"
script padback <<'EOF'
frame 2: pad connect 0 "DualShock 4" "Any Vendor"
frame 5: pad press 0 buttonB 1
frame 7: pad press 0 buttonB 0
EOF
run padback --frames 12 --fps 0 --events "$work/padback.events" --trace "$work/padback.trace"
b="$work/padback.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
# Button B on slot 0: the BACK family in the menu set, face B in the gameplay
# set (which one is on depends on where the flows stand).
family='input mOnGamepad\(ButtonBACK\|FaceB\)'
expect_line "$b" "${family}Triggered 0"
expect_line "$b" "${family}Held 0"
expect_line "$b" "${family}Released 0"
expect_order "$b" "${family}Triggered 0" "${family}Released 0"
if grep -q -x -e "input mOnGamepadButtonBACKReleased 0" "$b"; then
  expect_line "$b" "input mOnBack 0"
fi
[ "$(count_lines "$b" 'input mOnGamepad.* [1-7]')" -eq 0 ] || fail "a slot other than 0 raised"

scenario="pad slots"
script slots <<'EOF'
frame 2: pad connect 1 "Xbox One" Microsoft
frame 2: pad connect 2 "DualShock 4" Sony
frame 4: pad disconnect 1
frame 6: pad connect 3 DualSense Sony
EOF
run slots --frames 8 --fps 0 --events "$work/slots.events" --trace "$work/slots.trace"
s="$work/slots.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_line "$s" "present pad 0 family 2 buttons 0x0 changed 0x0 axes 0 0 0 0 0 0 0 0"
expect_line "$s" "present pad 1 family 4 buttons 0x0 changed 0x0 axes 0 0 0 0 0 0 0 0"
expect_line "$s" "present pad 0 family 5 buttons 0x0 changed 0x0 axes 0 0 0 0 0 0 0 0"
expect_order "$s" "present pad 0 family 2 .*" "present pad 0 family 5 .*"
[ "$(count_lines "$s" 'present pad [2-7] .*')" -eq 0 ] || fail "a pad took a slot above 1"

scenario="text without a field"
script text <<'EOF'
frame 2: text begin
frame 2: text type "a b"
frame 2: text return
frame 2: keyboard-will-show 0 200 400 100
frame 2: text end
frame 3: pad press 9 buttonA 1
EOF
run text --frames 4 --fps 0 --events "$work/text.events"
[ "$rc" -eq 0 ] || fail "exit code $rc"
grep -q 'line 1: text begin had nothing to act on' "$work/text.out" || fail "text begin without a field not reported"
grep -q 'line 6: pad 9 is not connected' "$work/text.out" || fail "a press on an unknown pad not reported"

scenario="bad input lines"
bad_line() { # line
  printf 'frame 1: foreground\n%s\n' "$1" >"$work/badinput.events"
  run badinput --frames 2 --fps 0 --events "$work/badinput.events"
  [ "$rc" -eq 2 ] || fail "\"$1\": exit code $rc"
  grep -q 'line 2' "$work/badinput.out" || fail "\"$1\" not named by its line"
}
bad_line "frame 2: key down 70000"
bad_line "frame 2: key sideways 40"
bad_line "frame 2: key up 40 pressed"
bad_line "frame 2: text jump"
bad_line "frame 2: text type"
bad_line "frame 2: keyboard-will-show 0 0 -1 10"
bad_line "frame 2: pad connect 1 Xbox"
bad_line "frame 2: pad press 1 buttonZ 1"
bad_line "frame 2: pad press 1 leftThumbstick 1"
bad_line "frame 2: pad press 1 buttonA 2"
bad_line "frame 2: pad stick 1 up 0 0"
bad_line "frame 2: pad stick 1 left 0 1.5"
bad_line "frame 2: pad trigger 1 left -0.1"
run usage --help
grep -q 'pad press ID ELEMENT' "$work/usage.out" || fail "--help does not show the pad lines"
grep -q 'key down|up USAGE' "$work/usage.out" || fail "--help does not show the key lines"

# --- Online play: a server and clients as separate processes on loopback.
# Starts a background process; its stdout+stderr go to $work/<name>.out and
# its id to the variable named <name>_pid.
start_bg() { # name program args...
  local name="$1"
  shift
  "$@" >"$work/$name.out" 2>&1 &
  eval "${name}_pid=$!"
}
# The port a server (or proxy) printed.
port_of() { # name prefix
  wait_for "grep -q '^$2 listening' '$work/$1.out'" || return 1
  grep -m1 "^$2 listening" "$work/$1.out" | sed 's/.*[: ]\([0-9]*\)$/\1/'
}
stop_bg() { # pid
  kill "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}
# The status lines of a process, in order.
status_of() { grep -E '^(net|server|proxy): ' "$work/$1.out"; }
# What the server counted from a client by packet id ("ID:N,..."), once the
# client's connection is gone: the first report for the peer the client
# joined as (a later connection may take its peer id).
sent_by() { # client
  local peer
  peer=$(grep -m1 '^net: joined ' "$work/$1.out" | sed 's/.* peer=//')
  [ -n "$peer" ] || return 0
  wait_for "grep -q '^server: received peer=$peer ' '$work/server.out'" || return 0
  grep -m1 "^server: received peer=$peer " "$work/server.out" | sed 's/.* ids=//'
}
# Why a client's packets are more than a client's own: its hello once, its
# pings, perhaps its leave, from its match's start at most once its
# player's initialisation (161) and its readiness (225), and at most
# `plays` ability plays (40) of its own hero; nothing else for any actor.
# Empty when they are not.
unlike_a_client() { # ids [plays]
  echo "$1" | tr ',' '\n' | awk -F: -v plays="${2:-0}" '
    $1 == 0 { hello = $2; next }
    $1 == 5 || $1 == 97 { next }
    ($1 == 161 || $1 == 225) && $2 == 1 { next }
    $1 == 40 && $2 <= plays { next }
    { extra = extra " " $1 "x" $2 }
    END {
      if (extra != "") print "packets" extra
      else if (hello != 1) print "the hello " (hello + 0) " times"
    }'
}

scenario="online join"
# The server serves until it is stopped, after the other session's try.
start_bg server "$solvane" --server 0 --frames 0 --fps 60
port=$(port_of server "server:")
if [ -z "$port" ]; then
  fail "the server printed no port"
  stop_bg "$server_pid"
else
  first_uuid=0f8fad5b-d9cb-469f-a165-70867728950e
  client_port="$port"
  if [ -n "$netload" ]; then
    # It forwards each of the client's connections in turn until the case
    # stops it; the limit only ends a hung run (a loaded machine's start-up
    # and 2400 frames can take well past a minute).
    start_bg proxy "$netload" proxy --port "$port" --record "$work/proxy.bin" --seconds 300
    client_port=$(port_of proxy "proxy:")
  fi
  # Once its hero is there the first player taps the special button and
  # holds the primary one (points of the default 844 x 390 view): its hero
  # of the home lair, where the switch from the entry mode brings it, its
  # buttons ready after its entrance.
  script first <<'EOF'
frame 400: touch began 1 617 290
frame 404: touch ended 1 617 290 1
frame 420: touch began 2 694 329
frame 431: touch ended 2 694 329 1
EOF
  # Each client has a home of its own, new at every run: a shared one counts
  # the sessions of every run, and every third session's first match asks for
  # notifications in a popup that takes the first tap.
  first_began=$(date +%s%N)
  start_bg first env HOME="$work/first-home" XDG_DATA_HOME="$work/first-home/.local/share" "$solvane" --connect "127.0.0.1:$client_port" --frames 2400 --fps 60 \
    --player-uuid "$first_uuid" --player-name Zelbrandt --trace "$work/first.trace" --events "$work/first.events"
  wait_for "grep -q '^net: joined' '$work/first.out'" || fail "the first client did not join"
  # The second player comes once the first has pressed: another hero's
  # entrance switches the local tray's buttons off for a while.
  wait_for "grep -q '^ability pressed slot primary$' '$work/first.trace'" ||
    fail "the first player's presses did not come"
  start_bg second env HOME="$work/second-home" XDG_DATA_HOME="$work/second-home/.local/share" \
    "$solvane" --connect "127.0.0.1:$port" --frames 0 --fps 60
  wait_for "grep -q '^net: peer-joined uuid=$first_uuid$' '$work/second.out'" ||
    fail "the second client did not see the first"
  wait_for "grep -q '^net: peer-joined' '$work/first.out'" || fail "the first client did not see the second"
  sleep 1
  stop_bg "$second_pid"
  left_ms=""
  start=$(date +%s%N)
  if wait_for "grep -q '^net: peer-left' '$work/first.out'"; then
    left_ms=$(( ($(date +%s%N) - start) / 1000000 ))
  fi
  [ -n "$left_ms" ] || fail "the first client did not see the second leave"
  [ -z "$left_ms" ] || [ "$left_ms" -le 3000 ] || fail "peer-left came after $left_ms ms"
  wait "$first_pid"
  [ $? -eq 0 ] || fail "the first client's exit code"
  first_ms=$(( ($(date +%s%N) - first_began) / 1000000 ))
  status_of first >"$work/first.status"
  # The match runs in the client's in-game flow, set up online; the
  # server's match mode makes the client's level, which starts its match.
  expect_order "$work/first.trace" "coordinator flow 3 in-game" "in-game match set up online"
  expect_order "$work/first.trace" "in-game match set up online" "in-game match in progress"
  expect_no_line "$work/first.out" ".*Time out trying to connect to a match"
  # The server gives the joined player its hero: the client's own hero
  # spawns, ends the loading and its four buttons follow it, ready; the
  # taps reach the input map's lists.
  expect_order "$work/first.trace" "in-game match set up online" "in-game local player spawned"
  expect_order "$work/first.trace" "in-game local player spawned" "in-game loading off"
  expect_order "$work/first.trace" 'tray primary 0 .*' 'tray primary 2 "[^"]*" "[^"]*" special 2 .* tool 2 .* dash 2 .*'
  expect_order "$work/first.trace" "in-game local player spawned" "ability pressed slot special"
  expect_order "$work/first.trace" "ability pressed slot special" "ability pressed slot primary"
  expect_order "$work/first.status" 'net: joined name="Zelbrandt" revision=[0-9]* peer=[0-9]*' "net: world-sync"
  # Without --player-name the player is "Player"; a client that stops
  # reports its own leave by name.
  expect_line "$work/second.out" 'net: joined name="Player" revision=[0-9]* peer=[0-9]*'
  expect_order "$work/second.out" 'net: left name="Player" peer=[0-9]*' "net: disconnected"
  # The server plays the game's entry mode: the first player's run (none
  # yet) moves it on to the home lair, and that switch of mode closes every
  # connection; each client connects again to the address it was given, the
  # first through the proxy, which forwards that connection too.
  expect_order "$work/server.out" 'server: run state of peer=[0-9]*' 'server: game mode "\*GameMode_HomeLair_0\*"'
  expect_line "$work/proxy.out" "proxy: connection 2"
  # Another peer's join is not the client's own: each client reports one
  # join for each hello the server took from it (the second may join before
  # the switch or after it).
  for client in first second; do
    name=Zelbrandt
    [ "$client" = first ] || name=
    joins=$(count_lines "$work/$client.out" 'net: joined name="[A-Za-z]*" revision=[0-9]* peer=[0-9]*')
    hellos=$(count_lines "$work/server.out" "server: hello ok peer=[0-9]* name=\"$name\"")
    [ "$joins" -ge 1 ] && [ "$joins" -eq "$hellos" ] ||
      fail "the $client client reported $joins joins for $hellos hellos"
  done
  [ "$(count_lines "$work/first.out" 'net: joined name="Zelbrandt" revision=[0-9]* peer=[0-9]*')" -ge 2 ] ||
    fail "the first client did not join again after the switch of mode"
  # The server's actors here are the players' heroes, which act only as
  # their players make them, so this is each client's own traffic: each of
  # the first player's presses plays its hero's ability at most once, and a
  # button held long enough repeats at most once per held report (a slow
  # machine's frames reach the hold sooner); HostActorsLoopback has a host
  # whose actors act.
  first_plays=$(count_lines "$work/first.trace" 'ability \(pressed\|held\) slot [a-z]*')
  for client in first second; do
    sent=$(sent_by "$client")
    plays=0
    [ "$client" = first ] && plays=$first_plays
    if [ -z "$sent" ]; then
      fail "the server reported nothing the $client client sent"
    else
      why=$(unlike_a_client "$sent" "$plays")
      [ -z "$why" ] || fail "the $client client sent $why (all: $sent)"
    fi
  done
  expect_order "$work/first.status" "net: world-sync" "net: rtt_ms=[0-9]*"
  rtts=$(count_lines "$work/first.status" "net: rtt_ms=[0-9]*")
  # Its 2400 frames take 40 s at least, longer on a loaded machine: a ping
  # every 2 s of the time it ran, and no more.
  [ "$rtts" -ge 3 ] && [ "$rtts" -le $((first_ms / 2000 + 1)) ] ||
    fail "$rtts round trips in $first_ms ms, not one every 2 s"
  # The server names each player as its hello did: the name given with
  # --player-name, none without, in the join, the counts and the leave.
  first_peer=$(grep -m1 '^net: joined ' "$work/first.out" | sed 's/.* peer=//')
  second_peer=$(grep -m1 '^net: joined ' "$work/second.out" | sed 's/.* peer=//')
  expect_line "$work/server.out" "server: hello ok peer=$first_peer name=\"Zelbrandt\""
  expect_line "$work/server.out" "server: hello ok peer=$second_peer name=\"\""
  # The match gives the first player the hero its client launches with.
  expect_line "$work/server.out" "server: hero spawned peer=$first_peer hero=\*[A-Za-z]*\*"
  expect_line "$work/server.out" "server: received peer=$first_peer name=\"Zelbrandt\" ids=[0-9:,]*"
  expect_line "$work/server.out" "server: received peer=$second_peer name=\"\" ids=[0-9:,]*"
  expect_line "$work/server.out" "server: peer-left peer=$first_peer reason=[a-z-]* name=\"Zelbrandt\""
  expect_line "$work/server.out" "server: peer-left peer=$second_peer reason=[a-z-]* name=\"\""
  if [ -n "$netload" ]; then
    stop_bg "$proxy_pid"
    "$netload" inspect --record "$work/proxy.bin" --absent "$first_uuid" --absent Zelbrandt \
      >"$work/inspect.out" 2>&1 || fail "the recording: $(cat "$work/inspect.out")"
  fi

  scenario="online other session"
  run othersession --connect "127.0.0.1:$port" --frames 120 --fps 60 --session another
  expect_line "$work/server.out" "server: hello rejected reason=bad-signature"
  expect_line "$work/othersession.out" "net: disconnected"
  # The server answers a refused hello with nothing but the close.
  expect_order "$work/othersession.out" "net: refused during join: .*" "net: disconnected"
  [ "$rc" -eq 0 ] || fail "a refused client's exit code $rc"
  expect_no_line "$work/othersession.out" "net: joined.*"
  expect_no_line "$work/othersession.out" "net: world-sync"
  expect_no_line "$work/othersession.out" "net: peer-joined.*"
  stop_bg "$server_pid"
  # Its counters when it stops: a join for each hello it took (the two
  # players', and theirs again after the switch of mode), nothing dropped,
  # nothing left unread (the players' initialisations give them their heroes
  # here), and at most each player's readiness and the first's ability
  # plays relayed once (to the other, while both were there).
  hellos=$(count_lines "$work/server.out" 'server: hello ok .*')
  expect_line "$work/server.out" \
    "server: counters joins=$hellos relayed=[0-9]* dropped=0 skipped=[0-9]* pings=[0-9]* refused=0 unread=15:0,38:0"
  relayed=$(grep -m1 '^server: counters ' "$work/server.out" | sed -n 's/.* relayed=\([0-9]*\) .*/\1/p')
  [ -z "$relayed" ] || [ "$relayed" -le $((2 + ${first_plays:-0})) ] ||
    fail "the server relayed $relayed packets, more than two readinesses and ${first_plays:-0} plays"
fi

scenario="online abuse"
if [ -n "$netload" ]; then
  start_bg abuseserver "$solvane" --server 0 --frames 0 --fps 60
  port=$(port_of abuseserver "server:")
  if [ -z "$port" ]; then
    fail "the server printed no port"
  else
    "$netload" abuse --port "$port" >"$work/abuse.out" 2>&1 || fail "$(grep FAIL "$work/abuse.out" | head -5)"
    expect_line "$work/abuseserver.out" "server: hello rejected reason=not-hello"
    expect_line "$work/abuseserver.out" "server: hello rejected reason=duplicate-uuid"
    # Drops are summed up per peer: "server: dropped peer=P count=N
    # ids=ID:N,... reasons=R:N,... in the last S s".
    drop_line="server: dropped peer=[0-9]* count=[0-9]* ids=[0-9:,+]* reasons=\(.*,\)*"
    expect_line "$work/abuseserver.out" "${drop_line}short:[0-9]*.* in the last [0-9]* s"
    expect_line "$work/abuseserver.out" "${drop_line}not-allowed:[0-9]*.* in the last [0-9]* s"
    expect_line "$work/abuseserver.out" "${drop_line}not-own-actor:[0-9]*.* in the last [0-9]* s"
    expect_line "$work/abuseserver.out" "server: peer-left peer=[0-9]* reason=frame-too-large name=\"netload\""
    expect_line "$work/abuseserver.out" "server: peer-left peer=[0-9]* reason=second-hello name=\"netload\""
    expect_line "$work/abuseserver.out" "server: peer-left peer=[0-9]* reason=hello-timeout"
  fi
  stop_bg "$abuseserver_pid"
  # The dedicated server's requests and reports were taken and counted by
  # id; a player's set-up and the leader's kick are read by the match, and
  # ones shorter than their fields are dropped.
  counted="relayed=[0-9]* dropped=[0-9]* skipped=[0-9]* pings=[0-9]* refused=[0-9]*"
  expect_line "$work/abuseserver.out" "server: counters joins=[0-9]* $counted unread=15:1,38:1"
  expect_line "$work/abuseserver.out" \
    "server: dropped peer=[0-9]* count=[0-9]* ids=\([0-9:+]*,\)*161:2\(,[0-9:+]*\)* reasons=\(.*,\)*short:[0-9]*.* in the last [0-9]* s"
  expect_line "$work/abuseserver.out" \
    "server: dropped peer=[0-9]* count=[0-9]* ids=\([0-9:+]*,\)*196:1\(,[0-9:+]*\)* reasons=\(.*,\)*short:[0-9]*.* in the last [0-9]* s"
  # The random-packet flood (20,000 dropped) and the 1,100 silent
  # connections leave a few lines each, not one per packet or connection
  # (every summary is out once the server stopped).
  drops=$(grep -c '^server: dropped ' "$work/abuseserver.out")
  [ "$drops" -le 10 ] || fail "$drops drop lines"
  dropped_total=$(grep '^server: dropped ' "$work/abuseserver.out" | sed 's/.* count=\([0-9]*\).*/\1/' |
    awk '{ n += $1 } END { print n + 0 }')
  [ "$dropped_total" -ge 20000 ] || fail "the drop lines count $dropped_total drops"
  most=$(grep '^server: dropped ' "$work/abuseserver.out" | sed 's/ count=.*//' | sort | uniq -c |
    awk '$1 > n { n = $1 } END { print n + 0 }')
  [ "$most" -le 5 ] || fail "a peer got $most drop lines"
  evictions=$(grep -c '^server: evicted count=[0-9]* reasons=.* in the last [0-9]* s$' "$work/abuseserver.out")
  [ "$evictions" -ge 1 ] && [ "$evictions" -le 10 ] || fail "$evictions eviction lines"
  left=$(grep -c '^server: peer-left ' "$work/abuseserver.out")
  [ "$left" -le 300 ] || fail "$left peer-left lines"
fi

scenario="online reconnect"
# Ports that nothing listens on: ones that short-lived servers had.
start_bg probe "$solvane" --server 0 --frames 20 --fps 60
start_bg probe2 "$solvane" --server 0 --frames 20 --fps 60
port=$(port_of probe "server:")
port2=$(port_of probe2 "server:")
wait "$probe_pid"
wait "$probe2_pid"
if [ -z "$port" ] || [ -z "$port2" ]; then
  fail "no free port"
else
  # One client gives up, the other is joined by a server that comes later.
  start_bg lonely "$solvane" --connect "127.0.0.1:$port" --frames 1500 --fps 60 --trace "$work/lonely.trace"
  start_bg patient "$solvane" --connect "127.0.0.1:$port2" --frames 0 --fps 60 --trace "$work/patient.trace"
  wait_for "grep -q '^net: connect-failed count=2$' '$work/patient.out'" || fail "the patient client did not retry"
  start_bg later "$solvane" --server "$port2" --fps 60
  wait_for "grep -q '^net: joined' '$work/patient.out'" || fail "the server started later was not joined"
  # The server's match mode makes the client's level, which starts its match.
  wait_for "grep -q '^in-game match in progress$' '$work/patient.trace'" ||
    fail "the joined client's match did not start"
  kill -9 "$later_pid" 2>/dev/null
  wait "$later_pid" 2>/dev/null
  wait_for "grep -q '^net: disconnected' '$work/patient.out'" || fail "no disconnected after the server died"
  # The lost match ends silently; the flow sets it up again, whose connects
  # fail until the client gives up: the disconnected popup, then the
  # give-up line and exit 1.
  wait_for "grep -q '^in-game popup Popup_Player_Disconnected shown$' '$work/patient.trace'" ||
    wait_for "grep -q '^in-game popup Popup_Player_Disconnected shown$' '$work/patient.trace'" ||
    fail "no disconnected popup after the server died"
  wait "$patient_pid"
  rc=$?
  [ "$rc" -eq 1 ] || fail "a client whose server died: exit code $rc, not 1"
  status_of patient >"$work/patient.status"
  expect_order "$work/patient.status" 'net: left name="Player" peer=[0-9]*' "net: disconnected"
  expect_order "$work/patient.status" "net: disconnected" "net: match-disconnect-timeout"
  expect_order "$work/patient.trace" "in-game match set up online" "in-game match in progress"
  [ "$(count_lines "$work/patient.trace" 'in-game match set up online')" -ge 2 ] ||
    fail "the lost match was not set up again"

  # Six failed connects, 2 s apart: the client gives up and the run fails.
  wait_for "grep -q '^net: match-disconnect-timeout' '$work/lonely.out'" ||
    wait_for "grep -q '^net: match-disconnect-timeout' '$work/lonely.out'" ||
    fail "no match-disconnect-timeout"
  wait "$lonely_pid"
  rc=$?
  [ "$rc" -eq 1 ] || fail "a client that gave up: exit code $rc, not 1"
  expect_line "$work/lonely.out" "solvane: gave up connecting to 127.0.0.1:$port after 6 failed connects"
  status_of lonely >"$work/lonely.status"
  [ "$(count_lines "$work/lonely.status" 'net: connect-failed count=[0-9]*')" -eq 6 ] ||
    fail "the time-out did not come with the sixth failure"
  expect_order "$work/lonely.status" "net: connect-failed count=6" "net: match-disconnect-timeout"
  [ "$(count_lines "$work/lonely.status" 'net: match-disconnect-timeout')" -eq 1 ] ||
    fail "more than one match-disconnect-timeout"
  expect_no_line "$work/lonely.out" "net: refused during join: .*"
  # The client entered its in-game flow before it gave up.
  expect_line "$work/lonely.trace" "coordinator flow 3 in-game"
  expect_line "$work/lonely.trace" "in-game match set up online"
fi

# --- A server serves until it is told to stop; --frames bounds it.
scenario="server serves until SIGTERM"
# 600 Hz: far more refreshes than a run's default 180 in little time.
start_bg serving "$solvane" --server 0 --fps 600 --trace "$work/serving.trace"
port=$(port_of serving "server:")
if [ -z "$port" ]; then
  fail "the server printed no port"
else
  wait_for "grep -q '^tick 600$' '$work/serving.trace'" || fail "the server stopped before 600 refreshes"
  run servingclient --connect "127.0.0.1:$port" --frames 30 --fps 60 --trace "$work/servingclient.trace"
  expect_line "$work/servingclient.out" 'net: joined name="Player" revision=[0-9]* peer=[0-9]*'
  # The client's start-up builds its flows too: the menus, without a back end.
  expect_line "$work/servingclient.trace" "coordinator flow 2 out-of-game"
  kill -TERM "$serving_pid"
  wait "$serving_pid"
  rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc after SIGTERM"
  expect_line "$work/serving.out" "server: counters joins=1 .*"
  expect_line "$work/serving.trace" "signal 15"
fi
run bounded --server 0 --frames 30 --fps 60
[ "$rc" -eq 0 ] || fail "a server of 30 refreshes: exit code $rc"
expect_line "$work/bounded.out" "server: counters joins=0 .*"

# --- A full server refuses a second player; the client can tell only that
# the server closed the connection without answering its hello.
scenario="online server full"
printf '[Server]\nmax_peers = 1\n' >"$work/one.ini"
start_bg fullserver "$solvane" --server 0 --config "$work/one.ini" --fps 60
port=$(port_of fullserver "server:")
if [ -z "$port" ]; then
  fail "the server printed no port"
else
  start_bg seated "$solvane" --connect "127.0.0.1:$port" --frames 0 --fps 60 --player-name Seated
  wait_for "grep -q '^net: joined' '$work/seated.out'" || fail "the first player did not join"
  run turnedaway --connect "127.0.0.1:$port" --frames 90 --fps 60
  expect_line "$work/fullserver.out" "server: refused count=[0-9]* reasons=full:[0-9]* in the last 1 s"
  expect_order "$work/turnedaway.out" "net: refused during join: .*" "net: disconnected"
  expect_no_line "$work/turnedaway.out" "net: joined.*"
  stop_bg "$seated_pid"
  stop_bg "$fullserver_pid"
fi

# --- A server that cannot start fails at once with its reason on stderr:
# exit 1 for what the server refuses, 2 for a --config file that cannot be
# read or does not parse (nothing has run then).
scenario="server start failures"
start_bg holder "$solvane" --server 0 --fps 60
held=$(port_of holder "server:")
printf '[Server]\nmax_peers = 5000\n' >"$work/toomany.ini"
printf '[Server]\nbind = nowhere\n' >"$work/nobind.ini"
printf '[Server]\nbind = 192.0.2.1\n' >"$work/foreign.ini"
printf '[Network]\nkey_suffix = 12\n' >"$work/badsecret.ini"
printf '[Server]\nmax_peers = 4\nthis line has no separator\n' >"$work/noparse.ini"
printf '[Server\nmax_peers = 4\n' >"$work/nobracket.ini"
printf '[Server]\ngame_mode = *GameMode_Nowhere*\n' >"$work/nomode.ini"
mkdir -p "$work/folder.ini"
while IFS='|' read -r name code reason args; do
  # Without --frames a server that started would serve on: the time-out
  # tells a run that did not end at once.
  timeout 90 "$solvane" $args >"$work/$name.stdout" 2>"$work/$name.stderr"
  rc=$?
  [ "$rc" -eq "$code" ] || fail "$name: exit code $rc, not $code"
  grep -q -F -e "$reason" "$work/$name.stderr" || fail "$name: stderr \"$(cat "$work/$name.stderr")\" lacks \"$reason\""
  expect_no_line "$work/$name.stdout" "server: listening .*"
done <<EOF
port-taken|1|solvane: the server did not start: cannot listen on 127.0.0.1:$held (Address already in use)|--server $held
too-many-peers|1|[Server] max_peers must lie in 1..1000 (it is 5000)|--server 0 --config $work/toomany.ini
bind-not-ipv4|1|bind address "nowhere" is not an IPv4 address|--server 0 --config $work/nobind.ini
bind-foreign|1|cannot listen on 192.0.2.1:0 (Cannot assign requested address)|--server 0 --config $work/foreign.ini
bad-secret|1|[Network] key_suffix is malformed: it needs 8 hex digits|--server 0 --config $work/badsecret.ini
no-config|2|--config "$work/none.ini": cannot be read: No such file or directory|--server 0 --config $work/none.ini
config-folder|2|--config "$work/folder.ini": cannot be read: Is a directory|--server 0 --config $work/folder.ini
config-line|2|noparse.ini": line 3: neither a section header|--server 0 --config $work/noparse.ini
config-header|2|nobracket.ini": line 1: a section header without "]"|--server 0 --config $work/nobracket.ini
no-game-mode|1|solvane: the server did not start: [Server] game_mode "*GameMode_Nowhere*" names no game mode with a level|--server 0 --config $work/nomode.ini
client-no-config|2|cannot be read: No such file or directory|--connect 127.0.0.1:$held --config $work/none.ini
client-bad-secret|1|solvane: online play did not start: the start-up settings are refused: [Network] key_suffix|--connect 127.0.0.1:$held --config $work/badsecret.ini
EOF
stop_bg "$holder_pid"

# --- Local play: once the host's local session runs in the sewers (where
# the hero spawns standing), Escape dismisses the mode selection (story),
# then W held for 30 frames walks the hero up the screen (move requests,
# each frame's position, a stop once W is let go) and J pressed once plays
# the first swing of the attack chain; the input map's movement and attack
# lists hear them one raise a frame. The number of move requests follows the
# clock (one each quarter second of a steady direction), so only their
# order is checked.
scenario="local play"
script play <<'EOF'
frame 60: key down 41
frame 61: key up 41
frame 100: key down 26
frame 130: key up 26
frame 160: key down 13
frame 161: key up 13
EOF
# Its own home: what earlier runs saved (a run under way, a difficulty
# chosen) would decide where the game starts and which screens open.
mkdir -p "$work/play-home"
printf '[Debug]\ngame_mode=*GameMode_Rogue_Sewers*\n' >"$work/play.ini"
HOME="$work/play-home" XDG_DATA_HOME="$work/play-home/.local/share" \
  run play --config "$work/play.ini" --frames 300 --fps 0 --events "$work/play.events" --trace "$work/play.trace"
t="$work/play.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_order "$t" "in-game local player spawned" "in-game mode selection open"
expect_order "$t" "in-game mode selection open" "input mOnBack 1"
expect_order "$t" "input mOnBack 1" "in-game mode selection closed"
expect_order "$t" "in-game mode selection closed" "input mOnMoveKeyHeld 0 -1"
[ "$(count_lines "$t" 'input mOnMoveKeyHeld 0 -1')" -eq 30 ] || fail "W not held for 30 frames"
expect_order "$t" "input mOnMoveKeyHeld 0 -1" "player PktMoveTo hero to .*"
expect_order "$t" "player PktMoveTo hero to .*" "player PktStopAt hero at .*"
# Up the screen is -z under the sewers' camera: the hero walks at least one
# unit that way, and no further once it stopped.
awk '
  /^player hero at / { if (!seen) first = $6; last = $6; seen = 1 }
  /^player PktStopAt / { stopped = NR }
  /^player hero at / && stopped { after++ }
  END { exit !(seen && last <= first - 1.0 && after <= 2) }' "$t" || fail "the hero did not walk up the screen"
[ "$(count_lines "$t" 'input mOnAttackTriggered')" -eq 1 ] || fail "J not pressed once"
expect_order "$t" "player PktStopAt hero at .*" "input mOnAttackHeld"
expect_order "$t" "input mOnAttackHeld" "player gameEvent_onAbilityActivate hero .*_Attack_Chain1"
same_tick "$t" "input mOnAttackTriggered" "player gameEvent_onAbilityActivate hero .*_Attack_Chain1" ||
  fail "J's press and the first swing fell in different frames"

# --- A room's reward on the host's local session: in the sewers (Escape
# dismisses the mode selection, as above) S walks the hero down the screen
# into the first room's reward pickup at (0, 2), whose offer (a pack of
# three powers) opens the rewards screen over the HUD; a tap on the second
# card selects it and a tap on "Choose" takes it: the player's activity
# and the claim of that card's power go out, and the screen closes. The
# store screens report their analytics names once the in-game view has
# made them. On a 844 x 390 screen at scale 1 the cards stand in a column
# from x 21 to 117, the first from y 70 to 186 and the second from 193 to
# 309 (the third below, scrolled out), and the button "Choose" at (21, 334)
# to (117, 364).
scenario="a room's reward on the rewards screen"
script reward <<'EOF'
frame 60: key down 41
frame 61: key up 41
frame 100: key down 22
frame 220: key up 22
frame 340: touch began 1 69 251
frame 341: touch ended 1 69 251 1
frame 380: touch began 2 69 349
frame 381: touch ended 2 69 349 1
EOF
mkdir -p "$work/reward-home"
HOME="$work/reward-home" XDG_DATA_HOME="$work/reward-home/.local/share" \
  run reward --config "$work/play.ini" --frames 460 --fps 0 --events "$work/reward.events" \
  --set scale=1 --set native_scale=1 --trace "$work/reward.trace"
t="$work/reward.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
errors=$(grep -e "Error:" -e "\[UIML\] ERROR" "$work/reward.out" "$t" | grep -v -e "Error: 'Record not found'")
[ -z "$errors" ] || fail "an Error line: $(printf '%s\n' "$errors" | head -1)"
expect_order "$t" "ui screen entered Rewards" "in-game local player spawned"
expect_order "$t" "ui screen entered Store" "in-game local player spawned"
expect_order "$t" "in-game mode selection closed" "action 200 ActionRewards hero roll 0 mode 0 rewards 1 powers 3 upgrades 0"
expect_order "$t" "action 200 ActionRewards hero .*" "store Rewards offer 0 hero [0-9a-f]* zoom 2 items 3: .*"
expect_order "$t" "store Rewards offer .*" "in-game screens 2 play menu closed"
expect_order "$t" "in-game screens 2 play menu closed" "store Rewards select 1 .*"
expect_after "$t" "store Rewards select 1 .*" "action 224 ActionNotifyPlayerActivity hero"
expect_order "$t" "store Rewards select 1 .*" "action 207 ActionClaimReward hero claim 3 values 5 .*"
expect_order "$t" "action 207 ActionClaimReward hero .*" "store Rewards confirm .* grant type 3 kind 5 .*"
awk '/^store Rewards confirm / { confirmed = 1 } confirmed && /^in-game screens 1 play menu closed$/ { popped = 1 }
  END { exit !popped }' "$t" || fail "the rewards screen did not close after the choice"
# The tap chose the second card: the power granted is the one it selected,
# the second of the offer's three.
offered=$(sed -n 's/^store Rewards offer .* items 3: \[[^]]*\] \[\([^ ]*\) kind 5 .*/\1/p' "$t" | head -1)
[ -n "$offered" ] && expect_line "$t" "store Rewards select 1 $offered"
[ -n "$offered" ] && expect_line "$t" "store Rewards confirm $offered kind 5: grant type 3 kind 5 id .* value 0"
[ "$(count_lines "$t" 'action 207 ActionClaimReward hero .*')" -eq 1 ] || fail "not one claim"
# Opened once, closed once: back at the HUD alone, the game going on.
[ "$(count_lines "$t" 'in-game screens 2 play menu closed')" -eq 1 ] || fail "the rewards screen did not open once"
awk '/^in-game screens / { last = $3 } END { exit !(last == 1) }' "$t" || fail "the rewards screen stayed on the stack"
awk '/^menu pause / { last = $3 } END { exit !(last == "off") }' "$t" || fail "the game stayed paused"

# --- The same reward with a pad: a pad is connected from the start, the
# keyboard walks the hero into the pickup as above, and the pad's A, well
# after the screen is ready, takes the first card, which has the focus at
# the open: one claim of the offer's first power, built once, and the
# screen closes.
scenario="a room's reward taken with a pad"
script padreward <<'EOF'
frame 2: pad connect 1 "DualShock 4" "Any Vendor"
frame 60: key down 41
frame 61: key up 41
frame 100: key down 22
frame 220: key up 22
frame 340: pad press 1 buttonA 1
frame 342: pad press 1 buttonA 0
EOF
mkdir -p "$work/padreward-home"
HOME="$work/padreward-home" XDG_DATA_HOME="$work/padreward-home/.local/share" \
  run padreward --config "$work/play.ini" --frames 460 --fps 0 --events "$work/padreward.events" \
  --set scale=1 --set native_scale=1 --trace "$work/padreward.trace"
t="$work/padreward.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
errors=$(grep -e "Error:" -e "\[UIML\] ERROR" "$work/padreward.out" "$t" | grep -v -e "Error: 'Record not found'")
[ -z "$errors" ] || fail "an Error line: $(printf '%s\n' "$errors" | head -1)"
expect_order "$t" "store Rewards offer .*" "in-game screens 2 play menu closed"
expect_order "$t" "in-game screens 2 play menu closed" "action 207 ActionClaimReward hero claim 3 values 5 .*"
first=$(sed -n 's/^store Rewards offer .* items 3: \[\([^ ]*\) kind 5 .*/\1/p' "$t" | head -1)
[ -n "$first" ] || fail "no offer of three powers"
[ -n "$first" ] && expect_line "$t" "store Rewards confirm $first kind 5: grant type 3 kind 5 id .* value 0"
[ "$(count_lines "$t" 'action 207 ActionClaimReward hero .*')" -eq 1 ] || fail "not one claim"
[ "$(count_lines "$t" 'store Rewards offer .*')" -eq 1 ] || fail "the offer was not built once"
awk '/^store Rewards confirm / { confirmed = 1 } confirmed && /^in-game screens 1 play menu closed$/ { popped = 1 }
  END { exit !popped }' "$t" || fail "the rewards screen did not close after the choice"

# --- The break room's shop on the host's local session: a pad is connected
# from the start; the keyboard plays the Sewers' first two rooms (the first
# room's second power as above, S into its portal, J held against the
# second room's rats, then its second card, the small scrap, S into its
# portal), and in the break room D and S walk the hero from his entry
# (50, 141) up to the shop counter at (56, 150), whose volume gives him the
# shop's button. The left shoulder opens the store with the offer the
# rewards manager makes for the shop (two packs at 40, the small scrap
# free); A takes the first pack, which charges its price (40 at the
# chapter's factor 1.1: the coins go from 63 to 19) and zooms into its
# powers; A buys the first power: the claim goes out and the power is
# granted; B closes the store and the pause.
scenario="the break room's shop with a pad"
script breakshop <<'EOF'
frame 2: pad connect 1 "DualShock 4" "Any Vendor"
frame 60: key down 41
frame 61: key up 41
frame 100: key down 22
frame 220: key up 22
frame 340: touch began 1 69 251
frame 341: touch ended 1 69 251 1
frame 380: touch began 2 69 349
frame 381: touch ended 2 69 349 1
frame 440: key down 22
frame 560: key up 22
frame 700: key down 13
frame 1200: key up 13
frame 1340: touch began 3 69 251
frame 1341: touch ended 3 69 251 1
frame 1380: touch began 4 69 349
frame 1381: touch ended 4 69 349 1
frame 1450: key down 22
frame 1700: key up 22
frame 1950: key down 7
frame 1951: key down 22
frame 2021: key up 7
frame 2059: key up 22
frame 2100: pad press 1 leftShoulder 1
frame 2102: pad press 1 leftShoulder 0
frame 2200: pad press 1 buttonA 1
frame 2202: pad press 1 buttonA 0
frame 2300: pad press 1 buttonA 1
frame 2302: pad press 1 buttonA 0
frame 2400: pad press 1 buttonB 1
frame 2402: pad press 1 buttonB 0
EOF
mkdir -p "$work/breakshop-home"
HOME="$work/breakshop-home" XDG_DATA_HOME="$work/breakshop-home/.local/share" \
  run breakshop --config "$work/play.ini" --frames 2460 --fps 0 --events "$work/breakshop.events" \
  --set scale=1 --set native_scale=1 --trace "$work/breakshop.trace"
t="$work/breakshop.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
errors=$(grep -e "Error:" -e "\[UIML\] ERROR" "$work/breakshop.out" "$t" | grep -v -e "Error: 'Record not found'")
[ -z "$errors" ] || fail "an Error line: $(printf '%s\n' "$errors" | head -1)"
expect_order "$t" "store Rewards confirm .* kind 3: grant type 9 kind 3 .*" "level logic Break_Room_Shop"
expect_order "$t" "level logic Break_Room_Shop" "player hero buttons Buff_Rogue_Shop_ShowButton"
expect_order "$t" "player hero buttons Buff_Rogue_Shop_ShowButton" "input mOnGamepadBumperLeftTriggered 0"
expect_order "$t" "input mOnGamepadBumperLeftTriggered 0" "action 202 ActionRequestRewards hero kind 2"
expect_order "$t" "action 202 ActionRequestRewards hero kind 2" \
  "store Store offer 2 hero [0-9a-f]* zoom 0 items 3: \[- kind 9 price 40\] \[- kind 9 price 40\] \[Buff_RoomRewards_Currency_001_Scrap_Small kind 3 price 0\]"
[ "$(count_lines "$t" 'store Store offer .*')" -eq 1 ] || fail "the store's offer was not built once"
# What the store does, from its offer on.
s="$work/breakshop.shop"
sed -n '/^store Store offer /,$p' "$t" >"$s"
expect_order "$s" "store Store offer .*" "in-game screens 2 play menu closed"
expect_order "$s" "in-game screens 2 play menu closed" "store Store confirm  kind 9: zoom into the pack"
expect_after "$s" "input mOnGamepadButtonOKTriggered 0" "action 224 ActionNotifyPlayerActivity hero"
# The pack's price leaves the coins: 63 before, 19 after.
expect_order "$t" "hud control .* coin bar 2 local0 shown 15=63 .*" "store Store offer .*"
expect_order "$s" "store Store confirm  kind 9: zoom into the pack" "hud control .* coin bar 2 local0 shown 15=19 .*"
expect_no_line "$s" "hud control .* coin bar 2 local0 shown 15=63 .*"
expect_order "$s" "store Store confirm  kind 9: zoom into the pack" "action 207 ActionClaimReward hero claim 3 values 5 .*"
bought=$(sed -n 's/^store Store confirm [^ ]* kind 5: grant type 3 kind 5 id \([0-9a-f]*\) value 0$/\1/p' "$s" | head -1)
[ -n "$bought" ] || fail "no power bought from the pack"
[ -n "$bought" ] && expect_order "$s" "action 207 ActionClaimReward hero claim 3 values 5 .*" "claim granted hero buff $bought held"
[ "$(count_lines "$s" 'action 207 ActionClaimReward hero claim 3 values 5 .*')" -eq 1 ] || fail "not one power claimed"
# B closes the store: back at the HUD alone, the game going on.
awk '/^input mOnGamepadButtonBACKTriggered/ { back = 1 } back && /^in-game screens 1 play menu closed$/ { closed = 1 }
  END { exit !closed }' "$s" || fail "B did not close the store"
awk '/^in-game screens / { last = $3 } END { exit !(last == 1) }' "$t" || fail "the store stayed on the stack"
awk '/^menu pause / { last = $3 } END { exit !(last == "off") }' "$t" || fail "the game stayed paused"

# --- Local play in the default start, the home lair: the player arrives
# dead, the lair brings the hero into play, W walks it up the screen and J
# attacks. The lair asks for no mode, so nothing needs closing first.
scenario="local play in the home lair"
script lair <<'EOF'
frame 100: key down 26
frame 130: key up 26
frame 160: key down 13
frame 161: key up 13
EOF
mkdir -p "$work/lair-home"
HOME="$work/lair-home" XDG_DATA_HOME="$work/lair-home/.local/share" \
  run lair --frames 300 --fps 0 --events "$work/lair.events" --trace "$work/lair.trace"
t="$work/lair.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_order "$t" "in-game match set up local in \*GameMode_HomeLair_0\*" "player gameEvent_onAbilityActivate hero Hero_Spawn"
expect_order "$t" "player gameEvent_onAbilityActivate hero Hero_Spawn" "input mOnMoveKeyHeld 0 -1"
[ "$(count_lines "$t" 'input mOnMoveKeyHeld 0 -1')" -eq 30 ] || fail "W not held for 30 frames"
expect_order "$t" "input mOnMoveKeyHeld 0 -1" "player PktMoveTo hero to .*"
expect_order "$t" "player PktMoveTo hero to .*" "player PktStopAt hero at .*"
# The hero comes into play at his own spot in the lair, (-2, 2), and walks
# up the screen (-z under the lair's camera) at least one unit.
awk '
  /^player hero at / { if (!seen) { x = $4; first = $6 }; last = $6; seen = 1 }
  END { exit !(seen && x == -2 && first > 1.5 && last <= first - 1.0) }' "$t" || fail "the hero did not walk up the screen from his own spot"
[ "$(count_lines "$t" 'input mOnAttackTriggered')" -eq 1 ] || fail "J not pressed once"
expect_order "$t" "player PktStopAt hero at .*" "input mOnAttackHeld"
expect_order "$t" "input mOnAttackHeld" "player gameEvent_onAbilityActivate hero .*_Attack_Chain1"
same_tick "$t" "input mOnAttackTriggered" "player gameEvent_onAbilityActivate hero .*_Attack_Chain1" ||
  fail "J's press and the first swing fell in different frames"

# --- The home lair started from [Debug] game_mode (*GameMode_HomeLair_0*)
# (the ordinary lair; the stages above it open with a family scene) on a
# fresh profile, with nobody at the keys: the rule set starts and
# furnishes the lair (its set-up and the stations' own logics start), the
# lair's characters and the hero's spawn follow, the lair's music plays to
# the player, the welcome ends with the lair's banner, and no Error is
# logged.
scenario="the home lair from its debug game mode"
printf 'frame 290: terminate\n' >"$work/lairmode.events"
printf '[Debug]\ngame_mode=*GameMode_HomeLair_0*\n' >"$work/lairmode.ini"
mkdir -p "$work/lairmode-home"
HOME="$work/lairmode-home" XDG_DATA_HOME="$work/lairmode-home/.local/share" \
  run lairmode --config "$work/lairmode.ini" --frames 300 --fps 0 --events "$work/lairmode.events" \
  --trace "$work/lairmode.trace"
t="$work/lairmode.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
errors=$(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$work/lairmode.out")
[ -z "$errors" ] || fail "an Error line: $(printf '%s\n' "$errors" | head -1)"
expect_order "$t" "local session starts in \*GameMode_HomeLair_0\*" "level logic HomeLair_RuleSet"
expect_order "$t" "level logic HomeLair_RuleSet" "level logic HomeLair_LairSetup"
expect_order "$t" "level logic HomeLair_LairSetup" "level logic PermaUpgradeActor_Combat"
expect_order "$t" "level logic PermaUpgradeActor_Combat" "level logic PermaUpgradeActor_Fortune"
expect_order "$t" "level logic HomeLair_LairSetup" "level logic HomeLair_RuleSet_ActorSpawn"
expect_order "$t" "in-game match set up local in \*GameMode_HomeLair_0\*" "music track_homelair_main volume -1"
expect_order "$t" "music track_homelair_main volume -1" "in-game local player spawned"
expect_order "$t" "in-game local player spawned" \
  'announcement show skin 0 text "The Home Lair" subtext "Rest, upgrade and choose your hero" glyph 0 sound "" duration 3.00'
[ "$(count_lines "$t" 'level logic HomeLair_LairSetup')" -eq 1 ] || fail "the lair was not furnished once"
[ "$(count_lines "$t" 'music track_homelair_main volume -1')" -eq 1 ] || fail "the lair's music did not start once"

# --- The side hub started from [Debug] game_mode (*GameMode_SubLair_Base*)
# on a fresh profile: D walks the hero from his spawn (-2, 2) right past the
# City portal's volume into the Docks portal's, S down the screen to (9, 5).
# Each volume gives the host's hero its biome's button while he stands in
# it: the City's first, then both, then the Docks' alone once he left the
# City's. No Error is logged.
scenario="the side hub's portal buttons from its debug game mode"
printf 'frame 30: key down 7\nframe 174: key up 7\nframe 174: key down 22\nframe 204: key up 22\n' \
  >"$work/hubmode.events"
printf '[Debug]\ngame_mode=*GameMode_SubLair_Base*\n' >"$work/hubmode.ini"
mkdir -p "$work/hubmode-home"
HOME="$work/hubmode-home" XDG_DATA_HOME="$work/hubmode-home/.local/share" \
  run hubmode --config "$work/hubmode.ini" --frames 300 --fps 0 --events "$work/hubmode.events" \
  --trace "$work/hubmode.trace"
t="$work/hubmode.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
errors=$(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$work/hubmode.out")
[ -z "$errors" ] || fail "an Error line: $(printf '%s\n' "$errors" | head -1)"
expect_order "$t" "level logic Arena_SubLair_Portals" "level logic Interactable_Arena_Portal_Docks"
expect_order "$t" "in-game match set up local in \*GameMode_SubLair_Base\*" "player hero buttons .*"
buttons=$(grep -e '^player hero buttons' "$t" | tr '\n' '|')
expected='player hero buttons Buff_Rogue_Arena_Biome_City_ShowButton_Host|'
expected+='player hero buttons Buff_Rogue_Arena_Biome_Docks_ShowButton_Host Buff_Rogue_Arena_Biome_City_ShowButton_Host|'
expected+='player hero buttons Buff_Rogue_Arena_Biome_Docks_ShowButton_Host|'
[ "$buttons" = "$expected" ] || fail "the hero's buttons are \"$buttons\""
# The Docks' button stands once the hero is at the Docks portal (9, 5).
awk '
  /^player hero at / { x = $4; z = $6 }
  END { d = (x - 9) * (x - 9) + (z - 5) * (z - 5); exit !(d <= 1.0) }' "$t" ||
  fail "the hero did not end at the Docks portal"

# --- The lair's combat station with a pad: from his spot (-2, 2) the hero
# walks left 7 units and down the screen (+z) about 11 to the combat
# station (-9, 14), whose volume gives him its button; the left shoulder
# presses it, the station opens over the HUD and pauses the game, with the
# saved 300 dragon coins; A buys the highlighted first upgrade (100), and B
# backs out of it. The profile is a saved one with no tutorial under way.
scenario="the lair's combat station with a pad"
script station <<'EOF2'
frame 100: pad connect 1 "Xbox One" Microsoft
frame 400: pad stick 1 left -1 0
frame 469: pad stick 1 left 0 -1
frame 582: pad stick 1 left 0 0
frame 600: pad press 1 leftShoulder 1
frame 602: pad press 1 leftShoulder 0
frame 650: pad press 1 buttonA 1
frame 652: pad press 1 buttonA 0
frame 700: pad press 1 buttonB 1
frame 702: pad press 1 buttonB 0
EOF2
# The profile is kept as written: a run rewrites its own copy.
mkdir -p "$work/station-home/.local/share/com.kiv.solvane"
printf '%s' '{"version":2,"fullVersion":1,"player_id":"","handle":"","rev":"00000000-0000-4000-8000-000000000301",'\
'"device":"vm","installation":"00000000-0000-4000-8000-000000000302","timestamp":1798966016.0,'\
'"state":{"version":1,"lifetime":{"version":3,"ftue":0,"stats":{"version":1,'\
'"dark_coins":{"value":300.0,"values":[{"key":0,"value":300.0}]}},"upgrades":[]},"guests":[],"coop":[]}}' \
  >"$work/station-profile.json"
cp "$work/station-profile.json" "$work/station-home/.local/share/com.kiv.solvane/local.GameState0.json"
HOME="$work/station-home" XDG_DATA_HOME="$work/station-home/.local/share" \
  run station --frames 800 --fps 0 --events "$work/station.events" --trace "$work/station.trace"
t="$work/station.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
errors=$(grep -e "Error:" "$work/station.out" | grep -v -e "Error: 'Record not found'")
[ -z "$errors" ] || fail "an Error line: $(printf '%s\n' "$errors" | head -1)"
expect_order "$t" "in-game match set up local in \*GameMode_HomeLair_0\*" "player hero buttons Buff_Rogue_PermaUpgrade_Combat_ShowButton"
# The button comes once the hero's body (0.35) reaches into the station's
# volume, 2 units about (-9, 14): within 2.5 of it (a frame's step, 0.1,
# beside), and no nearer than the volume's edge less his body.
awk '
  /^player hero at / { x = $4; z = $6 }
  /^player hero buttons Buff_Rogue_PermaUpgrade_Combat_ShowButton$/ { found = 1; exit }
  END { d = (x + 9) * (x + 9) + (z - 14) * (z - 14); exit !(found && d <= 6.25 && d >= 2.25) }' "$t" ||
  fail "the station's button came away from the station"
expect_order "$t" "player hero buttons Buff_Rogue_PermaUpgrade_Combat_ShowButton" "input mOnGamepadBumperLeftTriggered 0"
expect_order "$t" "input mOnGamepadBumperLeftTriggered 0" "ui screen entered Upgrade_Station"
expect_order "$t" "ui screen entered Upgrade_Station" "in-game screens 2 play menu closed"
expect_order "$t" "in-game screens 2 play menu closed" "menu pause on"
expect_order "$t" "ui screen entered Upgrade_Station" "upgrade station amount 300, [0-9]* upgrades, selected .* level 0 cost 100"
expect_order "$t" "input mOnGamepadButtonOKTriggered 0" "action 207 ActionClaimReward hero claim 8 values 14 .*"
# The host applies the claim as it is made: the purchase's report
# refreshes the station within it.
expect_order "$t" "input mOnGamepadButtonOKTriggered 0" "upgrade station amount 200, [0-9]* upgrades, selected .* level 1 cost .*"
[ "$(count_lines "$t" 'action 211 ActionPermaUpgradePurchased hero upgrade .* level 1')" -eq 1 ] || fail "no purchase applied"
expect_order "$t" "upgrade station amount 200, .*" "input mOnBack 0"
[ "$(count_lines "$t" 'action 207 ActionClaimReward .*')" -eq 1 ] || fail "A did not buy once"
expect_order "$t" "menu pause on" "input mOnBack 0"
expect_order "$t" "input mOnBack 0" "menu pause off"
expect_order "$t" "menu pause off" "ui screen left Upgrade_Station"
[ "$(count_lines "$t" 'ui screen entered Upgrade_Station')" -eq 1 ] || fail "the station did not open once"
[ "$(count_lines "$t" 'ui screen left Upgrade_Station')" -eq 1 ] || fail "the station did not close once"
# Back at the HUD alone.
awk '/^in-game screens / { last = $3 } END { exit !(last == 1) }' "$t" || fail "the station stayed on the stack"

# --- The lair's combat station on a dedicated server: the server plays the
# home lair ([Server] game_mode), a client joins with the saved profile of
# the case above and walks its hero from his spot (-2, 2) left and down the
# screen to the combat station (-9, 14) as there: unpaced, the client's
# refreshes are 1/60 s apart, so the stick's frames walk the same way. The server's station
# gives the joined hero its button (the server has no local hero of its
# own), the client's HUD shows it, the left shoulder opens the station on
# the client with the client's saved 300 dragon coins, A buys the
# highlighted upgrade: the server charges the client's hero, and the
# client's station shows the new level and 200 coins; B backs out of it.
# Neither side logs an Error. The presses
# are held for 15 frames: a client under load reads its pad only on the
# frames it draws.
scenario="the lair's combat station on a dedicated server"
printf '[Server]\ngame_mode = *GameMode_HomeLair_0*\n' >"$work/lairserver.ini"
start_bg lairserver "$solvane" --server 0 --frames 0 --fps 60 --config "$work/lairserver.ini"
port=$(port_of lairserver "server:")
if [ -z "$port" ]; then
  fail "the server printed no port"
  stop_bg "$lairserver_pid"
else
  script lairclient <<'EOF'
frame 100: pad connect 1 "Xbox One" Microsoft
frame 400: pad stick 1 left -1 0
frame 469: pad stick 1 left 0 -1
frame 582: pad stick 1 left 0 0
frame 1540: pad press 1 leftShoulder 1
frame 1555: pad press 1 leftShoulder 0
frame 1620: pad press 1 buttonA 1
frame 1635: pad press 1 buttonA 0
frame 1700: pad press 1 buttonB 1
frame 1715: pad press 1 buttonB 0
EOF
  mkdir -p "$work/lairclient-home/.local/share/com.kiv.solvane"
  cp "$work/station-profile.json" "$work/lairclient-home/.local/share/com.kiv.solvane/local.GameState0.json"
  HOME="$work/lairclient-home" XDG_DATA_HOME="$work/lairclient-home/.local/share" \
    run lairclient --connect "127.0.0.1:$port" --frames 1800 --fps 0 --events "$work/lairclient.events" \
    --trace "$work/lairclient.trace"
  stop_bg "$lairserver_pid"
  t="$work/lairclient.trace"
  [ "$rc" -eq 0 ] || fail "the client's exit code $rc"
  for side in lairserver lairclient; do
    errors=$(grep -e "Error:" "$work/$side.out" | grep -v -e "Error: 'Record not found'")
    [ -z "$errors" ] || fail "an Error line from the $side: $(printf '%s\n' "$errors" | head -1)"
  done
  expect_line "$work/lairserver.out" 'server: game mode "\*GameMode_HomeLair_0\*"'
  expect_order "$work/lairserver.out" "server: game mode level=[0-9a-f]*" "server: hero spawned peer=[0-9]* hero=.*"
  expect_order "$t" "in-game local player spawned" "player hero buttons Buff_Rogue_PermaUpgrade_Combat_ShowButton"
  # The client walks its own hero at its move speed and sends its moves
  # with a destination some 2.25 ahead, which the server's hero walks to
  # close behind: the button comes within 5 of the station (the volume's 2
  # and the body's 0.35 beside).
  awk '
    /^player hero at / { x = $4; z = $6 }
    /^player hero buttons Buff_Rogue_PermaUpgrade_Combat_ShowButton$/ { found = 1; exit }
    END { d = (x + 9) * (x + 9) + (z - 14) * (z - 14); exit !(found && d <= 25) }' "$t" ||
    fail "the station's button came away from the station"
  expect_order "$t" "player hero buttons Buff_Rogue_PermaUpgrade_Combat_ShowButton" "input mOnGamepadBumperLeftTriggered 0"
  expect_order "$t" "input mOnGamepadBumperLeftTriggered 0" "ui screen entered Upgrade_Station"
  expect_order "$t" "ui screen entered Upgrade_Station" "upgrade station amount 300, [0-9]* upgrades, selected .* level 0 cost 100"
  expect_order "$t" "input mOnGamepadButtonOKTriggered 0" "action 207 ActionClaimReward hero claim 8 values 14 .*"
  # The server's purchase reaches the client, whose station refreshes as
  # it applies.
  expect_order "$t" "action 207 ActionClaimReward .*" "upgrade station amount 200, [0-9]* upgrades, selected .* level 1 cost .*"
  [ "$(count_lines "$t" 'action 211 ActionPermaUpgradePurchased hero upgrade .* level 1')" -eq 1 ] ||
    fail "the server's purchase did not reach the client once"
  expect_order "$t" "upgrade station amount 200, .*" "input mOnBack 0"
  [ "$(count_lines "$t" 'action 207 ActionClaimReward .*')" -eq 1 ] || fail "A did not buy once"
  expect_order "$t" "ui screen entered Upgrade_Station" "input mOnBack 0"
  expect_order "$t" "input mOnBack 0" "ui screen left Upgrade_Station"
  [ "$(count_lines "$t" 'ui screen entered Upgrade_Station')" -eq 1 ] || fail "the station did not open once"
  [ "$(count_lines "$t" 'ui screen left Upgrade_Station')" -eq 1 ] || fail "the station did not close once"
fi

# --- The lair's artifact cabinet on a dedicated server: the server plays
# the home lair as above; a client joins with a saved profile of 300
# dreamer coins that owns the Manhole Cover at level 1 (as the local
# cabinet run's) and walks its hero from his spot (-2, 2) down the screen
# into the cabinet's reach (-3, 14): the client walks its own hero at its
# move speed (six units a second) and runs unpaced, its refreshes 1/60 s
# apart, so 110 frames of the stick bring him eleven units down, inside
# that reach. The left shoulder opens the artifacts on the client with its
# saved coins; Y (the console bar's top prompt) levels the artifact: the
# client sends its activity (224)
# and the claim (207), which the server carries out for the client's hero
# (its trace shows both and the purchase, 212); the purchase reaches the
# client, whose screen shows 290 coins and level 2. A (the bar's OK prompt)
# equips it: the
# client's 213, which the server applies (its chosen notice, 214, comes
# back); B closes the screen. Neither side logs an Error. The presses are
# held for 30 frames: a loaded client reads its pad only on the frames it
# draws.
scenario="the lair's artifact cabinet on a dedicated server"
printf '%s' '{"version":2,"fullVersion":1,"player_id":"","handle":"","rev":"00000000-0000-4000-8000-000000000501",'\
'"device":"vm","installation":"00000000-0000-4000-8000-000000000502","timestamp":1798966016.0,'\
'"state":{"version":1,"lifetime":{"version":3,"ftue":0,"stats":{"version":1,'\
'"light_coins":{"value":300.0,"values":[{"key":0,"value":300.0}]}},"upgrades":[],'\
'"artifact_inventory":{"version":1,"artifact_symbols":[-1890023709],"artifact_levels":[1]}},"guests":[],"coop":[]}}' \
  >"$work/cabinet-profile.json"
start_bg cabinetserver "$solvane" --server 0 --frames 0 --fps 60 --config "$work/lairserver.ini" \
  --trace "$work/cabinetserver.trace"
port=$(port_of cabinetserver "server:")
if [ -z "$port" ]; then
  fail "the server printed no port"
  stop_bg "$cabinetserver_pid"
else
  script cabinetclient <<'EOF'
frame 100: pad connect 1 "Xbox One" Microsoft
frame 400: pad stick 1 left 0 -1
frame 510: pad stick 1 left 0 0
frame 1100: pad press 1 leftShoulder 1
frame 1130: pad press 1 leftShoulder 0
frame 1200: pad press 1 buttonY 1
frame 1230: pad press 1 buttonY 0
frame 1300: pad press 1 buttonA 1
frame 1330: pad press 1 buttonA 0
frame 1400: pad press 1 buttonB 1
frame 1430: pad press 1 buttonB 0
EOF
  mkdir -p "$work/cabinetclient-home/.local/share/com.kiv.solvane"
  cp "$work/cabinet-profile.json" "$work/cabinetclient-home/.local/share/com.kiv.solvane/local.GameState0.json"
  HOME="$work/cabinetclient-home" XDG_DATA_HOME="$work/cabinetclient-home/.local/share" \
    run cabinetclient --connect "127.0.0.1:$port" --frames 1500 --fps 0 --events "$work/cabinetclient.events" \
    --trace "$work/cabinetclient.trace"
  stop_bg "$cabinetserver_pid"
  t="$work/cabinetclient.trace"
  st="$work/cabinetserver.trace"
  [ "$rc" -eq 0 ] || fail "the client's exit code $rc"
  for side in cabinetserver cabinetclient; do
    errors=$(grep -e "Error:" "$work/$side.out" | grep -v -e "Error: 'Record not found'")
    [ -z "$errors" ] || fail "an Error line from the $side: $(printf '%s\n' "$errors" | head -1)"
  done
  artifact='\*PermaUpgrade_Artifact_001_ManholeCover\*'
  expect_order "$t" "in-game local player spawned" "player hero buttons Buff_Rogue_PermaUpgrade_Artifact_ShowButton"
  # The hero stands within the cabinet's reach (its volume's 2 and the
  # body's 0.35) when the shoulder opens it.
  awk '
    /^player hero at / { x = $4; z = $6 }
    /^input mOnGamepadBumperLeftTriggered 0$/ { found = 1; exit }
    END { d = (x + 3) * (x + 3) + (z - 14) * (z - 14); exit !(found && d <= 2.35 * 2.35) }' "$t" ||
    fail "the hero was not at the cabinet when the shoulder was pressed"
  expect_order "$t" "input mOnGamepadBumperLeftTriggered 0" "ui screen entered Artifacts"
  expect_order "$t" "ui screen entered Artifacts" "artifacts amount 300, 31 artifacts, selected $artifact level 1 cost 10"
  expect_order "$t" "artifacts amount 300, .*" "action 207 ActionClaimReward hero claim 15 values 15 -1890023709 1"
  # The server's purchase reaches the client, whose screen refreshes as it
  # applies.
  expect_order "$t" "action 207 ActionClaimReward .*" \
    "artifacts amount 290, 31 artifacts, selected $artifact level 2 cost 20"
  expect_order "$t" "action 207 ActionClaimReward .*" "action 212 ActionArtifactPurchased hero artifact 8f5886e3 level 2"
  expect_order "$t" "artifacts level up $artifact level 2" "action 213 ActionChooseArtifact hero artifact 8f5886e3 aux 0"
  expect_order "$t" "action 213 ActionChooseArtifact .*" "artifacts chosen $artifact equipped yes"
  expect_order "$t" "artifacts chosen $artifact equipped yes" "input mOnBack 0"
  expect_order "$t" "input mOnBack 0" "ui screen left Artifacts"
  [ "$(count_lines "$t" 'action 207 ActionClaimReward .*')" -eq 1 ] || fail "Y did not level once"
  [ "$(count_lines "$t" 'action 213 ActionChooseArtifact .*')" -eq 1 ] || fail "A did not equip once"
  [ "$(count_lines "$t" 'action 212 ActionArtifactPurchased .*')" -eq 1 ] ||
    fail "the server's purchase did not reach the client once"
  [ "$(count_lines "$t" 'ui screen entered Artifacts')" -eq 1 ] || fail "the artifacts did not open once"
  [ "$(count_lines "$t" 'ui screen left Artifacts')" -eq 1 ] || fail "the artifacts did not close once"
  # The server hears the client's requests for the client's own hero and
  # carries them out: the level bought over the saved one, then the equip.
  expect_line "$st" "server match plays \*GameMode_HomeLair_0\*"
  expect_order "$st" "action 224 ActionNotifyPlayerActivity actor [0-9a-f]*" \
    "action 207 ActionClaimReward actor [0-9a-f]* claim 15 values 15 -1890023709 1"
  expect_order "$st" "action 212 ActionArtifactPurchased actor [0-9a-f]* artifact 8f5886e3 level 2" \
    "action 213 ActionChooseArtifact actor [0-9a-f]* artifact 8f5886e3 aux 0"
  expect_order "$st" "action 212 ActionArtifactPurchased .*" "action 214 ActionChosenArtifact actor [0-9a-f]* artifact 8f5886e3"
  [ "$(count_lines "$st" 'action 213 ActionChooseArtifact .*')" -eq 1 ] || fail "the server did not hear the equip once"
  [ "$(count_lines "$st" 'action 214 ActionChosenArtifact .*')" -eq 1 ] || fail "the server did not apply the equip once"
fi

# --- A room's reward on a dedicated server: the server plays the sewers
# ([Server] game_mode), a client joins and S walks its hero down the screen
# from (0, -11) into the first room's reward pickup at (0, 2), as in the
# local case above (online there is no mode selection to close: Escape
# would open the play menu). The server's offer opens the rewards screen on
# the client; a tap on the second card selects it and a tap on "Choose"
# takes it: the client sends its activity (224) and the claim (207), which
# the server carries out for the client's hero (its trace shows both and
# the power the hero then holds), and the screen closes. Neither side logs
# an Error. S is held a good while past the pickup: on the open screen it
# moves the focus, and the selection with it, down the cards, and marks
# the player active each time; the column scrolls to its end, where the
# second card stands from y 70 to 186, and the tap then selects it.
scenario="a room's reward on a dedicated server"
printf '[Server]\ngame_mode = *GameMode_Rogue_Sewers*\n' >"$work/rewardserver.ini"
start_bg rewardserver "$solvane" --server 0 --frames 0 --fps 60 --config "$work/rewardserver.ini" \
  --trace "$work/rewardserver.trace"
port=$(port_of rewardserver "server:")
if [ -z "$port" ]; then
  fail "the server printed no port"
  stop_bg "$rewardserver_pid"
else
  script rewardclient <<'EOF2'
frame 300: key down 22
frame 1200: key up 22
frame 1300: touch began 1 69 128
frame 1301: touch ended 1 69 128 1
frame 1360: touch began 2 69 349
frame 1361: touch ended 2 69 349 1
EOF2
  mkdir -p "$work/rewardclient-home"
  HOME="$work/rewardclient-home" XDG_DATA_HOME="$work/rewardclient-home/.local/share" \
    run rewardclient --connect "127.0.0.1:$port" --frames 1500 --fps 60 --events "$work/rewardclient.events" \
    --set scale=1 --set native_scale=1 --trace "$work/rewardclient.trace"
  stop_bg "$rewardserver_pid"
  t="$work/rewardclient.trace"
  [ "$rc" -eq 0 ] || fail "the client's exit code $rc"
  for side in rewardserver rewardclient; do
    errors=$(grep -e "Error:" -e "\[UIML\] ERROR" "$work/$side.out" | grep -v -e "Error: 'Record not found'")
    [ -z "$errors" ] || fail "an Error line from the $side: $(printf '%s\n' "$errors" | head -1)"
  done
  expect_line "$work/rewardserver.out" 'server: game mode "\*GameMode_Rogue_Sewers\*"'
  expect_order "$work/rewardserver.out" "server: game mode level=[0-9a-f]*" "server: hero spawned peer=[0-9]* hero=.*"
  # The client's activity reached the server, and its claim once.
  ids=$(grep -m1 '^server: received peer=' "$work/rewardserver.out" | sed 's/.* ids=//')
  echo ",$ids," | grep -q ',224:[1-9][0-9]*,' || fail "the server did not receive the activity: $ids"
  echo ",$ids," | grep -q ',207:1,' || fail "the server did not receive the claim once: $ids"
  # The screen's closes (185) are the client's own requests: the server
  # takes them and drops nothing.
  echo ",$ids," | grep -q ',185:[0-9]*,' || fail "the server received no screen close: $ids"
  expect_line "$work/rewardserver.out" \
    "server: counters joins=1 relayed=[0-9]* dropped=0 skipped=[0-9]* pings=[0-9]* refused=0 unread=.*"
  expect_order "$t" "in-game local player spawned" "input mOnMoveKeyHeld 0 1"
  expect_line "$t" "hud control .* coin bar 1 local0 shown .*"
  expect_order "$t" "input mOnMoveKeyHeld 0 1" "player PktMoveTo hero to .*"
  # Down the screen is +z under the sewers' camera: the hero the client
  # shows walks at least 8 of the 13 units by the time the offer comes, at
  # its own move speed (6 units a second, its prediction's walk), not at
  # the pace of the answers from the server: the 8 units within 150 frames
  # of its first move (at most 80 at 60 frames a second; a slower frame
  # walks further).
  awk '
    /^player hero at / { if (!seen) first = $6; last = $6; seen = 1 }
    /^store Rewards offer / { exit }
    END { exit !(seen && last >= first + 8.0) }' "$t" || fail "the hero did not walk down the screen to the pickup"
  awk '
    /^gameplay frame / { frame = $3 }
    /^player PktMoveTo hero / { if (!moved) start = frame; moved = 1 }
    /^player hero at / { if (!seen) first = $6; seen = 1; if (!far && $6 >= first + 8.0) far = frame }
    END { exit !(moved && far && far - start <= 150) }' "$t" ||
    fail "the client's hero did not walk at its move speed"
  expect_order "$t" "player PktMoveTo hero to .*" "action 200 ActionRewards hero roll 0 mode 0 rewards 1 powers 3 upgrades 0"
  expect_order "$t" "action 200 ActionRewards hero .*" "store Rewards offer 0 hero [0-9a-f]* zoom 2 items 3: .*"
  expect_order "$t" "store Rewards offer .*" "in-game screens 2 play menu closed"
  expect_order "$t" "in-game screens 2 play menu closed" "store Rewards select 1 .*"
  expect_after "$t" "store Rewards select 1 .*" "action 224 ActionNotifyPlayerActivity hero"
  expect_order "$t" "store Rewards select 1 .*" "action 207 ActionClaimReward hero claim 3 values 5 .*"
  expect_order "$t" "action 207 ActionClaimReward hero .*" "store Rewards confirm .* grant type 3 kind 5 .*"
  # The tap chose the second card, and the claim is that card's power.
  offered=$(sed -n 's/^store Rewards offer .* items 3: \[[^]]*\] \[\([^ ]*\) kind 5 .*/\1/p' "$t" | head -1)
  [ -n "$offered" ] || fail "no offer of three powers"
  [ -n "$offered" ] && expect_line "$t" "store Rewards select 1 $offered"
  [ -n "$offered" ] && expect_line "$t" "store Rewards confirm $offered kind 5: grant type 3 kind 5 id .* value 0"
  [ "$(count_lines "$t" 'action 207 ActionClaimReward hero .*')" -eq 1 ] || fail "not one claim"
  # The server carried out the activity and the claim for the client's
  # hero, once each, and the hero holds the power the client chose.
  st="$work/rewardserver.trace"
  expect_order "$st" "action 224 ActionNotifyPlayerActivity actor [0-9a-f]*" \
    "action 207 ActionClaimReward actor [0-9a-f]* claim 3 values 5 .*"
  [ "$(count_lines "$st" 'action 207 ActionClaimReward actor .*')" -eq 1 ] || fail "the server did not claim once"
  granted=$(sed -n 's/^store Rewards confirm .* grant type 3 kind 5 id \([0-9a-f]*\) value 0$/\1/p' "$t" | head -1)
  [ -n "$granted" ] && expect_line "$st" "claim granted actor [0-9a-f]* buff $granted held"
  # Opened once, closed after the choice: back at the HUD alone.
  [ "$(count_lines "$t" 'in-game screens 2 play menu closed')" -eq 1 ] || fail "the rewards screen did not open once"
  awk '/^store Rewards confirm / { confirmed = 1 } confirmed && /^in-game screens 1 play menu closed$/ { popped = 1 }
    END { exit !popped }' "$t" || fail "the rewards screen did not close after the choice"
  awk '/^in-game screens / { last = $3 } END { exit !(last == 1) }' "$t" || fail "the rewards screen stayed on the stack"
fi

# --- The break room's shop on a dedicated server: the server plays the
# sewers as above and a client joins, paced at 60 frames a second as a
# player's device runs: the server's rooms go on in real time. S walks the
# hero into the first room's reward pickup, a tap takes the second power
# and S walks on through the exit into the next room, and on to its middle
# among the enemies' spawns, where J is held a long while: the enemies,
# the elite among them, come to the hero and fall, however long they take,
# well before the pad's down step and A take the room's second reward
# (the first is the power pack): its scrap, small or large (a wounded
# hero may be offered a heal there instead), which makes sure of the coins
# the shop asks. Wherever the fight left him, the walls then bring the hero
# to a known spot: A and S together into the corner at the exit's side on
# his left, (-14.75, 64.75) (sliding along any wall on the way), D along
# that wall to its middle, W into the portal (2.75 from the wall, so the
# walk along it passes it by). In the break room D and S bring the hero
# from his arrival to the shop's counter, whose button the left shoulder
# presses: the store opens on the client with the coins the run has
# earned. A zooms into the pack, whose price the coins pay (the client's
# spend, 204), and A again buys the first power in it: the client sends its
# activity (224) and the claim (207), which the server carries out for the
# client's hero once (its trace shows the claim and the power the hero then
# holds); B closes the store. Neither side logs an Error. The shoulder is
# let go before the store opens (held on, it would scroll the store's
# column to its second card), as in the local case; the other presses
# are held for 30 frames: a loaded client reads its pad only on the frames
# it draws.
scenario="the break room's shop on a dedicated server"
printf '[Server]\ngame_mode = *GameMode_Rogue_Sewers*\n' >"$work/shopserver.ini"
start_bg shopserver "$solvane" --server 0 --frames 0 --fps 60 --config "$work/shopserver.ini" \
  --trace "$work/shopserver.trace"
port=$(port_of shopserver "server:")
if [ -z "$port" ]; then
  fail "the server printed no port"
  stop_bg "$shopserver_pid"
else
  script shopclient <<'EOF2'
frame 2: pad connect 1 "DualShock 4" "Any Vendor"
frame 300: key down 22
frame 420: key up 22
frame 600: touch began 1 69 251
frame 601: touch ended 1 69 251 1
frame 660: touch began 2 69 349
frame 661: touch ended 2 69 349 1
frame 760: key down 22
frame 880: key up 22
frame 1050: key down 22
frame 1170: key up 22
frame 1200: key down 13
frame 3300: key up 13
frame 3400: pad press 1 dpadDown 1
frame 3415: pad press 1 dpadDown 0
frame 3500: pad press 1 buttonA 1
frame 3530: pad press 1 buttonA 0
frame 3600: key down 4
frame 3600: key down 22
frame 4200: key up 4
frame 4200: key up 22
frame 4240: key down 7
frame 4387: key up 7
frame 4400: key down 26
frame 4430: key up 26
frame 4700: key down 7
frame 4701: key down 22
frame 4771: key up 7
frame 4809: key up 22
frame 4900: pad press 1 leftShoulder 1
frame 4902: pad press 1 leftShoulder 0
frame 5000: pad press 1 buttonA 1
frame 5030: pad press 1 buttonA 0
frame 5100: pad press 1 buttonA 1
frame 5130: pad press 1 buttonA 0
frame 5200: pad press 1 buttonB 1
frame 5230: pad press 1 buttonB 0
EOF2
  mkdir -p "$work/shopclient-home"
  HOME="$work/shopclient-home" XDG_DATA_HOME="$work/shopclient-home/.local/share" \
    run shopclient --connect "127.0.0.1:$port" --frames 5350 --fps 60 --events "$work/shopclient.events" \
    --set scale=1 --set native_scale=1 --trace "$work/shopclient.trace"
  stop_bg "$shopserver_pid"
  t="$work/shopclient.trace"
  st="$work/shopserver.trace"
  [ "$rc" -eq 0 ] || fail "the client's exit code $rc"
  for side in shopserver shopclient; do
    errors=$(grep -e "Error:" -e "\[UIML\] ERROR" "$work/$side.out" | grep -v -e "Error: 'Record not found'")
    [ -z "$errors" ] || fail "an Error line from the $side: $(printf '%s\n' "$errors" | head -1)"
  done
  # The first room's power, then the next room's second reward by the pad.
  expect_order "$t" "store Rewards offer 0 hero .*" "store Rewards confirm .* kind 5: grant type 3 kind 5 .*"
  expect_order "$t" "store Rewards confirm .* kind 5: grant type 3 kind 5 .*" "store Rewards offer 1 hero .*"
  expect_order "$t" "store Rewards offer 1 hero .*" "input mOnGamepadDpadBottomTriggered 0"
  expect_after "$t" "input mOnGamepadDpadBottomTriggered 0" "store Rewards confirm .*: grant type .*"
  [ "$(count_lines "$t" 'store Rewards confirm .*')" -eq 2 ] || fail "not two room rewards taken"
  # The shop's counter in the break room, and its store with the pack the
  # coins can pay.
  expect_order "$t" "store Rewards offer 1 hero .*" "player hero buttons Buff_Rogue_Shop_ShowButton"
  expect_order "$t" "player hero buttons Buff_Rogue_Shop_ShowButton" "input mOnGamepadBumperLeftTriggered 0"
  expect_order "$t" "input mOnGamepadBumperLeftTriggered 0" "action 202 ActionRequestRewards hero kind 2"
  expect_order "$t" "action 202 ActionRequestRewards hero kind 2" \
    "store Store offer 2 hero [0-9a-f]* zoom 0 items [23]: \[- kind 9 price 40\] .*"
  [ "$(count_lines "$t" 'store Store offer .*')" -eq 1 ] || fail "the store's offer was not built once"
  s="$work/shopclient.shop"
  sed -n '/^store Store offer /,$p' "$t" >"$s"
  expect_order "$s" "store Store offer .*" "in-game screens 2 play menu closed"
  expect_order "$s" "in-game screens 2 play menu closed" "store Store confirm  kind 9: zoom into the pack"
  # The pack's price leaves the coins the store opened with.
  before=$(sed -n '/^store Store offer /q; s/^hud control .* coin bar 2 local0 shown 15=\([0-9]*\) .*/\1/p' "$t" | tail -1)
  after=$(sed -n '/^store Store confirm  kind 9: zoom into the pack$/,$s/^hud control .* coin bar 2 local0 shown 15=\([0-9]*\) .*/\1/p' "$s" | head -1)
  { [ -n "$before" ] && [ -n "$after" ] && [ "$after" -eq $((before - 40)) ]; } ||
    fail "the coins went from \"$before\" to \"$after\" at the pack's price of 40"
  expect_after "$s" "input mOnGamepadButtonOKTriggered 0" "action 224 ActionNotifyPlayerActivity hero"
  expect_order "$s" "store Store confirm  kind 9: zoom into the pack" "action 207 ActionClaimReward hero claim 3 values 5 .*"
  bought=$(sed -n 's/^store Store confirm [^ ]* kind 5: grant type 3 kind 5 id \([0-9a-f]*\) value 0$/\1/p' "$s" | head -1)
  [ -n "$bought" ] || fail "no power bought from the pack"
  [ "$(count_lines "$s" 'action 207 ActionClaimReward hero claim 3 values 5 .*')" -eq 1 ] || fail "not one power bought"
  # The server took the spend once, and every claim the client sent; it
  # carried out the purchase for the client's hero once, and the hero holds
  # the power bought.
  ids=$(grep -m1 '^server: received peer=' "$work/shopserver.out" | sed 's/.* ids=//')
  claims=$(count_lines "$t" 'action 207 ActionClaimReward hero .*')
  echo ",$ids," | grep -q ',204:1,' || fail "the server did not receive the spend once: $ids"
  echo ",$ids," | grep -q ",207:$claims," || fail "the server did not receive the $claims claims: $ids"
  echo ",$ids," | grep -q ',224:[1-9][0-9]*,' || fail "the server did not receive the activity: $ids"
  expect_line "$work/shopserver.out" \
    "server: counters joins=1 relayed=[0-9]* dropped=0 skipped=[0-9]* pings=[0-9]* refused=0 unread=.*"
  if [ -n "$bought" ]; then
    value=$(sed -n 's/^action 207 ActionClaimReward hero claim 3 values 5 \(-*[0-9]*\) 0$/\1/p' "$s" | head -1)
    [ "$(count_lines "$st" "action 207 ActionClaimReward actor [0-9a-f]* claim 3 values 5 $value 0")" -eq 1 ] ||
      fail "the server did not carry out the purchase once"
    [ "$(count_lines "$st" "claim granted actor [0-9a-f]* buff $bought held")" -eq 1 ] ||
      fail "the client's hero does not hold the power bought"
    expect_order "$st" "action 224 ActionNotifyPlayerActivity actor [0-9a-f]*" "claim granted actor [0-9a-f]* buff $bought held"
  fi
  # B closes the store: back at the HUD alone.
  awk '/^input mOnGamepadButtonBACKTriggered/ { back = 1 } back && /^in-game screens 1 play menu closed$/ { closed = 1 }
    END { exit !closed }' "$s" || fail "B did not close the store"
  awk '/^in-game screens / { last = $3 } END { exit !(last == 1) }' "$t" || fail "the store stayed on the stack"
fi

# --- Local play through the menus: started on the menus, a tap closes the
# cloud-save notice (the connectivity test has not succeeded), a tap on
# "Play" offers the tutorial (a fresh save), its second button skips it into
# the character selection, select takes the hero shown and the first run's
# confirmation (its first button) asks for the solo run; the run starts
# from the saved profile with the tutorial skipped, so the run's mode
# selection comes first, which Escape dismisses; once the in-game flow has
# brought the hero into play, the same keys give the same lines as the plain
# start.
scenario="local play through the menus"
script menuplay <<'EOF2'
frame 30: touch began 1 421 268
frame 31: touch ended 1 421 268 1
frame 55: touch began 2 422 226
frame 56: touch ended 2 422 226 1
frame 80: touch began 3 475 256
frame 81: touch ended 3 475 256 1
frame 110: touch began 4 407 278
frame 111: touch ended 4 407 278 1
frame 140: touch began 5 368 256
frame 141: touch ended 5 368 256 1
frame 230: key down 41
frame 231: key up 41
frame 260: key down 26
frame 290: key up 26
frame 320: key down 13
frame 321: key up 13
EOF2
mkdir -p "$work/menuplay-home"
printf '[Debug]\nstart_in_menu=1\n' >"$work/menuplay.ini"
HOME="$work/menuplay-home" XDG_DATA_HOME="$work/menuplay-home/.local/share" \
  run menuplay --config "$work/menuplay.ini" --frames 420 --fps 0 --events "$work/menuplay.events" \
  --set scale=1 --set native_scale=1 --trace "$work/menuplay.trace"
t="$work/menuplay.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_order "$t" "coordinator flow 2 out-of-game" "menus screen 4 opened: stack 2"
expect_order "$t" "menus screen 4 opened: stack 2" "coordinator play request mode 1 online 0 players 1 heroes 1 option 4"
expect_order "$t" "coordinator play request mode 1 .*" "coordinator flow 3 in-game"
expect_order "$t" "coordinator flow 3 in-game" "player gameEvent_onAbilityActivate hero Hero_Spawn"
expect_order "$t" "in-game mode selection open" "in-game mode selection closed"
expect_order "$t" "in-game mode selection closed" "input mOnMoveKeyHeld 0 -1"
expect_order "$t" "player gameEvent_onAbilityActivate hero Hero_Spawn" "input mOnMoveKeyHeld 0 -1"
[ "$(count_lines "$t" 'input mOnMoveKeyHeld 0 -1')" -eq 30 ] || fail "W not held for 30 frames"
expect_order "$t" "input mOnMoveKeyHeld 0 -1" "player PktMoveTo hero to .*"
expect_order "$t" "player PktMoveTo hero to .*" "player PktStopAt hero at .*"
awk '
  /^player hero at / { if (!seen) first = $6; last = $6; seen = 1 }
  END { exit !(seen && last <= first - 1.0) }' "$t" || fail "the hero did not walk up the screen"
[ "$(count_lines "$t" 'input mOnAttackTriggered')" -eq 1 ] || fail "J not pressed once"
expect_order "$t" "player PktStopAt hero at .*" "input mOnAttackHeld"
expect_order "$t" "input mOnAttackHeld" "player gameEvent_onAbilityActivate hero .*_Attack_Chain1"
same_tick "$t" "input mOnAttackTriggered" "player gameEvent_onAbilityActivate hero .*_Attack_Chain1" ||
  fail "J's press and the first swing fell in different frames"

if [ "$failures" -ne 0 ]; then
  echo "$failures scenario check(s) failed"
  exit 1
fi
echo "all scenarios passed"
