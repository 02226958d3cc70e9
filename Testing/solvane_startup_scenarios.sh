#!/usr/bin/env bash
# Runs the headless host's engine start-up and world frame: once with only
# Data/ beside the executable, once with only Pack/, once with neither.
# Usage: solvane_startup_scenarios.sh SOLVANE DATA_SOURCES WORK_FOLDER [IMAGEGOLDEN [KIVBACKEND]]
# SOLVANE's folder holds the Data/ and Pack/ the build made; DATA_SOURCES is
# the source folder they were made from; IMAGEGOLDEN, when given, compares
# the start-up popup's frame with its golden; KIVBACKEND, when given, serves
# that run's connectivity page. HOME and the XDG folders
# should point into the build folder (CTest does).
set -u
solvane="$1"
sources="$2"
work="$3"
imagegolden="${4:-}"
kivbackend="${5:-}"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

# The start-up and frame lines of a trace.
engine_lines() { # file
  grep -e '^module ' -e '^stores' -e '^definitions ' -e '^world frame ' "$1"
}

# The ROOT bundle's hashed path, its documents and the symbols they define
# (a local object is no symbol).
digest=$(printf 'ROOT.bundle' | md5sum | cut -c1-32 | tr 'a-f' 'A-F')
root_path="build://${digest:0:2}/$digest"
documents=$(awk '$1 !~ /^#/ && NF >= 2 { print $2 }' "$sources/ROOT.bundle")
document_count=$(printf '%s\n' $documents | grep -c .)
symbols=$(for document in $documents; do awk '$1 == "object" && $4 != "local" { print $3 }' "$sources/$document"; done)
[ -n "$symbols" ] || { echo "no symbols in the documents of $sources/ROOT.bundle"; exit 1; }

for kind in Data Pack; do
  scenario="start-up with $kind"
  [ -d "$built/$kind" ] || { fail "the build made no $kind/"; continue; }
  install_run "$kind" "$kind"
  run "$kind"
  t="$work/$kind.trace"
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  [ "$(lines_of "$t" 'module init ')" = "module init 1|module init 5|module init 4|module init 3|module init 0|" ] \
    || fail "init order \"$(lines_of "$t" 'module init ')\""
  [ "$(lines_of "$t" 'module connect ')" = "module connect 1|module connect 5|module connect 4|module connect 3|module connect 0|" ] \
    || fail "connect order"
  [ "$(lines_of "$t" 'module start ')" = "module start 1|module start 5|module start 4|module start 3|module start 0|" ] \
    || fail "start order"
  [ "$(lines_of "$t" 'module stop ')" = "module stop 0|module stop 3|module stop 4|module stop 5|module stop 1|" ] \
    || fail "stop order"
  [ "$(lines_of "$t" 'module disconnect ')" = "module disconnect 0|module disconnect 3|module disconnect 4|module disconnect 5|module disconnect 1|" ] \
    || fail "disconnect order"
  [ "$(lines_of "$t" 'module shutdown ')" = "module shutdown 0|module shutdown 3|module shutdown 4|module shutdown 5|module shutdown 1|" ] \
    || fail "shutdown order \"$(lines_of "$t" 'module shutdown ')\""
  expect_line "$t" "stores bundleData animData meshData shaderData texData defData responseData"
  expect_line "$t" "module 2 none"
  # The host's local session starts in the run's entry mode.
  expect_line "$t" "local session starts in *GameMode_Rogue_ChapterLoader*"
  # The renderer's light manager, mesh manager and both mesh engines live
  # from the presentation module's init to its shutdown, made once.
  [ "$(lines_of "$t" 'renderer ')" = "renderer started lights 1 meshes 1 engines StaticMeshGeometryEngine SkinnedMeshGeometryEngine|renderer stopped lights 0 meshes 0 engines none none|" ] \
    || fail "renderer services \"$(lines_of "$t" 'renderer ')\""
  # Both terrain engines live from render start-up to render shutdown.
  [ "$(lines_of "$t" 'terrain ')" = "terrain started engines TerrainBasicGeometryEngine TerrainClipmapsGeometryEngine|terrain stopped engines none none|" ] \
    || fail "terrain engines \"$(lines_of "$t" 'terrain ')\""
  # The shadow view table lives exactly as long as the renderer.
  [ "$(lines_of "$t" 'shadow views ')" = "shadow views started live|shadow views stopped none|" ] \
    || fail "shadow view table \"$(lines_of "$t" 'shadow views ')\""
  # The fog of war lives exactly as long as the renderer, its queue on the
  # dispatch pool.
  [ "$(lines_of "$t" 'fog of war ')" = "fog of war started live queue created|fog of war stopped none queue none|" ] \
    || fail "fog of war \"$(lines_of "$t" 'fog of war ')\""
  expect_line "$t" "definitions load pool 0 done"
  expect_line "$t" "definitions bundle build://ROOT.bundle path $root_path entries $document_count"
  [ "$(grep -c -e '^definitions document build://[0-9A-F][0-9A-F]/[0-9A-F]\{32\}$' "$t")" -eq "$document_count" ] \
    || fail "not $document_count hashed definition documents"
  for symbol in $symbols; do
    expect_line "$t" "definitions pool 0 symbol $symbol found"
  done
  # 60 frames, in order, each with the five phase callbacks.
  expected=$(for i in $(seq 1 60); do printf 'world frame %d callbacks 01234|' "$i"; done)
  [ "$(lines_of "$t" 'world frame ')" = "$expected" ] || fail "not 60 world frames with callbacks 0-4"
  # Each frame waits for the fog jobs, then moves the shaders' clock.
  expected=$(for i in $(seq 1 60); do printf 'fog update frame %d|shader time frame %d|' "$i" "$i"; done)
  [ "$(grep -e '^fog update frame ' -e '^shader time frame ' "$t" | tr '\n' '|')" = "$expected" ] \
    || fail "not 60 frames of fog update, then shader time"
  # Each frame presents, then runs the back end's frame around the render
  # frame's submit; the presented level's world is among what is submitted.
  expected=$(for i in $(seq 1 60); do
    printf 'present frame %d|render frame %d beginFrame|render frame %d submit tasks N|render frame %d endFrame|' \
      "$i" "$i" "$i" "$i"
  done)
  [ "$(grep -e '^present frame ' -e '^render frame ' "$t" | sed 's/submit tasks [0-9]*$/submit tasks N/' | tr '\n' '|')" = "$expected" ] \
    || fail "not 60 frames of present, beginFrame, submit and endFrame"
  grep -q '^render frame 60 submit tasks [1-9]' "$t" || fail "the last frame submits no render tasks"
  # After each submit, what the particle engine drew in that frame: its draw
  # records and the vertices it used (never past its budget of 24,576).
  expected=$(for i in $(seq 1 60); do printf 'render frame %d submit|particles frame %d items N vertices N|' "$i" "$i"; done)
  [ "$(grep -e '^render frame [0-9]* submit ' -e '^particles frame ' "$t" \
      | sed -e 's/ submit tasks [0-9]*$/ submit/' -e 's/items [0-9]* vertices [0-9]*$/items N vertices N/' \
      | tr '\n' '|')" = "$expected" ] || fail "not 60 frames with a particle line after the submit"
  awk '/^particles frame / && ($7 > 24576 || ($5 == 0 && $7 != 0)) { bad = 1 } END { exit bad }' "$t" \
    || fail "a particle line past the budget, or vertices without a draw record"
  # Start-up before the first frame, the frames before shutdown.
  awk '
    /^module start 0$/ { started = NR }
    /^world frame 1 / { first = NR }
    /^world frame 60 / { last = NR }
    /^module stop 0$/ { stopped = NR }
    END { exit !(started && first && last && stopped && started < first && last < stopped) }' "$t" \
    || fail "frames not between start-up and shutdown"
done

scenario="Pack gives the same trace as Data"
if [ -e "$work/Data.trace" ] && [ -e "$work/Pack.trace" ]; then
  engine_lines "$work/Data.trace" >"$work/Data.engine"
  engine_lines "$work/Pack.trace" >"$work/Pack.engine"
  diff -q "$work/Data.engine" "$work/Pack.engine" >/dev/null || fail "start-up and frame lines differ"
fi

scenario="start-up steps"
# The 24 start-up steps of the run with Data/, on a host of four processors,
# the run's folder written as F; then the 28 steps of its first frame with
# what the steps' neighbours record among them (their own lines and the
# values read back from them), all but the host's resize lines, which the
# main thread writes at its own pace.
golden="$(dirname "$0")/../Client/App/Tests/Golden"
if [ -x "$work/Data/solvane" ]; then
  "$work/Data/solvane" --frames 3 --fps 0 --set processors=4 --trace "$work/steps.trace" >"$work/steps.out" 2>&1 \
    || fail "exit code $?"
  grep '^startup ' "$work/steps.trace" | sed "s#$work/Data/#F/#g" >"$work/startup_steps.txt"
  diff -u "$golden/startup_steps.txt" "$work/startup_steps.txt" || fail "start-up steps differ from the golden"
  awk '/^step 1 messages$/ { on = 1 } on && !/^resize / { print } on && /^step 28 / { exit }' "$work/steps.trace" \
    >"$work/frame_steps.txt"
  diff -u "$golden/frame_steps.txt" "$work/frame_steps.txt" || fail "frame steps differ from the golden"
  [ "$(grep -c '^step 1 messages$' "$work/steps.trace")" -eq 3 ] || fail "not three frames of steps"
  # The dispatch threads follow the processors, clamped to 1..8.
  for cores in 1:1 4:4 32:8 0:1; do
    "$work/Data/solvane" --frames 1 --fps 0 --set processors=${cores%:*} --trace "$work/cores.trace" >/dev/null 2>&1
    expect_line "$work/cores.trace" "startup 4 dispatch threads ${cores#*:} jobs 128"
  done
fi

scenario="dedicated server"
# One process is one peer: a server makes no client game, and its frames
# run neither the scene graph's update nor the client game's.
if [ -x "$work/Data/solvane" ]; then
  "$work/Data/solvane" --server 0 --frames 3 --fps 0 --trace "$work/server.trace" >"$work/server.out" 2>&1 \
    || fail "exit code $?"
  expect_line "$work/server.trace" "startup 22 client game none"
  [ "$(grep -c '^step 1 messages$' "$work/server.trace")" -ge 1 ] || fail "no server frame"
  grep -q -e '^step 10 ' -e '^step 11 ' "$work/server.trace" && fail "a server frame ran step 10 or 11"
fi

scenario="user settings and kiosk mode"
# Two runs on one user settings file count two sessions; [Debug] "kiosk"
# alone (no --kiosk) turns the background into the hard suspend.
if [ -x "$work/Data/solvane" ]; then
  settings="$work/settings"
  mkdir -p "$settings"
  : >"$settings/User.ini"
  printf '[Settings]\nlanguage=en\n' >"$settings/Startup.ini"
  for i in 1 2; do
    "$work/Data/solvane" --frames 3 --fps 0 --config "$settings/Startup.ini" --userdata "$settings/User.ini" \
      --trace "$settings/run$i.trace" >"$settings/run$i.out" 2>&1 || fail "run $i exit code $?"
  done
  [ "$(grep -c '^session_count=2$' "$settings/User.ini")" -eq 1 ] || fail "not one session_count of 2 after two runs"
  grep -q '^current_player=' "$settings/User.ini" || fail "no current player"
  printf '[Debug]\nkiosk=1\n' >"$settings/Kiosk.ini"
  printf 'frame 2: background\nframe 3: foreground\n' >"$settings/events.txt"
  "$work/Data/solvane" --frames 5 --fps 0 --config "$settings/Kiosk.ini" --userdata "$settings/User.ini" \
    --events "$settings/events.txt" --trace "$settings/kiosk.trace" >"$settings/kiosk.out" 2>&1 || fail "kiosk exit code $?"
  expect_line "$settings/kiosk.trace" "startup 16 settings kiosk 1 language en first run"
  expect_line "$settings/kiosk.trace" "suspendHard"
  expect_line "$settings/kiosk.trace" "resumeFromHard"
  grep -q '^suspend$' "$settings/kiosk.trace" && fail "kiosk mode took the soft suspend"
  expect_line "$settings/run1.trace" "startup 16 settings kiosk 0 language en first run"
  grep -q '^suspendHard$' "$settings/run1.trace" && fail "a hard suspend without a background"
  # The device root is a path from outside: only an absolute one is taken.
  "$work/Data/solvane" --frames 1 --fps 0 --set device_root=relative/root >"$settings/root.out" 2>&1
  [ "$?" -eq 2 ] || fail "a relative device root was taken"
  "$work/Data/solvane" --frames 1 --fps 0 --set "device_root=$settings/device" >"$settings/root.out" 2>&1 \
    || fail "an absolute device root was refused"
fi

scenario="display layout"
# The display controller opens the window with the start-up resolution and
# application scale, then lays the interface out for the size the headless
# view took (its screen at that scale) and the device's safe area: the
# window calls, the canvas and the eight resources against the golden.
if [ -x "$work/Data/solvane" ]; then
  display="$work/display"
  mkdir -p "$display"
  : >"$display/User.ini"
  printf '[Settings]\nresolution=1920x1080\ngraphics_app_scale=0.8\n' >"$display/Startup.ini"
  "$work/Data/solvane" --frames 3 --fps 0 --config "$display/Startup.ini" --userdata "$display/User.ini" \
    --set safe_top=44 --set safe_bottom=34 --trace "$display/display.trace" >"$display/display.out" 2>&1 \
    || fail "exit code $?"
  grep -e '^window \(content scale\|title\|style\|show\|size\|fullscreen\)' -e '^display ' -e '^game display ' \
    "$display/display.trace" >"$display/display_layout.txt"
  diff -u "$golden/display_layout.txt" "$display/display_layout.txt" || fail "display lines differ from the golden"
fi

scenario="mounts"
# appdata is the executable's folder; build is Pack/ (a pack) when it is a
# folder, else Data/ (a disk folder), also when neither exists.
for kind in Data Pack; do
  t="$work/$kind.trace"
  [ -e "$t" ] || continue
  expect_line "$t" "startup 9 Mount 'appdata' : '$work/$kind/'"
  expect_line "$t" "startup 9 Mount 'build'   : '$work/$kind/$kind'"
done
[ -e "$work/Data.trace" ] && expect_line "$work/Data.trace" "startup 9 build device disk"
[ -e "$work/Pack.trace" ] && expect_line "$work/Pack.trace" "startup 9 build device pack"
install_run packfile Data
printf 'not a folder\n' >"$work/packfile/Pack"
run packfile
t="$work/packfile.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc with a file named Pack"
expect_line "$t" "startup 9 Mount 'build'   : '$work/packfile/Data'"
expect_line "$t" "startup 9 build device disk"
expect_line "$t" "definitions load pool 0 done"

scenario="no game data"
install_run none
run none
t="$work/none.trace"
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_line "$t" "startup 9 Mount 'appdata' : '$work/none/'"
expect_line "$t" "startup 9 Mount 'build'   : '$work/none/Data'"
expect_line "$t" "startup 9 build device disk"
expect_line "$t" "definitions load pool 0 failed"
expect_line "$t" "definitions bundle build://ROOT.bundle path $root_path missing"
[ "$(grep -c -e '^world frame [0-9]* callbacks 01234$' "$t")" -eq 60 ] || fail "not 60 world frames"
[ "$(lines_of "$t" 'module shutdown ')" = "module shutdown 0|module shutdown 3|module shutdown 4|module shutdown 5|module shutdown 1|" ] \
  || fail "shutdown order"

scenario="online start-up failure popup"
# With a backend address that answers nothing, the splash runs its stages
# and stops behind the failure popup: the intro, the logo screen and the
# two other videos each end on the "OnComplete" of their layout, the menu
# music starts, the loading screen shows its bar, a tap beside the popup's
# button changes nothing, and only the button leads on to the menus. A
# frame of the loading stage and the frame with the popup up match their
# goldens, drawn with one and with sixteen rasteriser threads; the loading
# hint, drawn at random, is left out of the comparison (it must show). Each
# run is a fresh install, so the start-up's first save of its new slot shows
# the save icon: from the third frame only the icon draws (one task a
# frame) until the splash's first screen in frame 60, and every frame is
# presented, so the display's frames 368 and 470 are the host's.
if [ -x "$work/Data/solvane" ] && [ -x "$kivbackend" ]; then
  online="$work/online"
  mkdir -p "$online"
  # The network is reachable (kivbackend answers the connectivity page), so
  # the failed sign-in is the session failure the popup shows. Port 9
  # (discard) on loopback: nothing listens there.
  start_backend "$kivbackend" "$online/backend.out" 280
  [ -n "$port" ] || fail "the backend did not start"
  printf '[Backend]\nbase_url=http://127.0.0.1:9/\n[Connectivity]\nurl=http://127.0.0.1:%s/connectivity\n' "$port" \
    >"$online/Startup.ini"
  # The button's centre, then a corner of the panel, in the view's points.
  printf 'frame 475: touch began 1 250 120\nframe 476: touch ended 1 250 120 1\n' >"$online/events.txt"
  printf 'frame 480: touch began 2 422 256\nframe 481: touch ended 2 422 256 1\n' >>"$online/events.txt"
  for threads in 1 16; do
    run_dir="$online/$threads"
    mkdir -p "$run_dir"
    : >"$run_dir/User.ini"
    # A save folder of its own: the run played here leaves a run in progress.
    mkdir -p "$run_dir/home"
    HOME="$run_dir/home" XDG_DATA_HOME="$run_dir/home/.local/share" \
    LP_NUM_THREADS=$threads "$work/Data/solvane" --frames 560 --fps 0 --config "$online/Startup.ini" \
      --userdata "$run_dir/User.ini" --events "$online/events.txt" --set scale=1 --set native_scale=1 \
      --set metal_capture_frames=368,470 --set metal_capture_dir="$run_dir" --trace "$run_dir/run.trace" \
      >"$run_dir/run.out" 2>&1 || fail "$threads threads: exit code $?"
    t="$run_dir/run.trace"
    grep -q -F '[UIML] ERROR' "$run_dir/run.out" && fail "$threads threads: a markup error was logged"
    grep -q 'LeakSanitizer' "$run_dir/run.out" && fail "$threads threads: a leak was reported"
    expect_line "$t" "coordinator flow 1 splash"
    # The nine stages start in order (a screen stage's own line follows a
    # video or loading stage's line).
    [ "$(grep -e '^\[SPLASH\] ' "$t" | grep -v -e '^\[SPLASH\] ShowScreenSplashStage build://UI/Layouts/Splash/\(VideoScreen\|LoadingScreen\)\.xaml, starts$' | sed 's/^\[SPLASH\] \([A-Za-z]*\).*/\1/' | tr '\n' '|')" \
      = "CompatibilityCheckSplashStage|VideoSplashStage|OnComplete|ShowScreenSplashStage|OnComplete|VideoSplashStage|OnComplete|StartAudioStage|VideoSplashStage|OnComplete|LoadingSplashStage|AuthenticateSplashStage|CheckProgressionSplashStage|" ] \
      || fail "$threads threads: stages \"$(grep -e '^\[SPLASH\] ' "$t" | tr '\n' '|')\""
    # Each video plays the clip its stage names (the intro by the screen's
    # shape).
    expect_line "$t" "[SPLASH] VideoSplashStage build://Videos/KIV_AnimatedLogo_Final_Apr_2024.mp4, starts"
    expect_line "$t" "[SPLASH] VideoSplashStage build://Videos/v2_-ka_krvo.mp4, starts"
    # The light sign-in fails (Game Center has no signed-in player) while the
    # network is reachable; the failure is recorded once.
    [ "$(grep -c -x 'analytics recoverable_error platform_splash_session_failed_Not Implemented_10000' "$t")" -eq 1 ] \
      || fail "$threads threads: the session failure was not recorded once"
    expect_line "$t" "music track_menu_main_full volume -1"
    # The flow changes once, right after the button's tap, to the menus.
    [ "$(grep -c '^coordinator flow ' "$t")" -eq 2 ] || fail "$threads threads: not two flow changes"
    awk '
      /^input frame 476 / { beside = NR }
      /^input frame 481 / { tapped = NR }
      /^analytics recoverable_error platform_splash_session_failed_Not Implemented_10000$/ { failed = NR }
      /^\[SPLASH\] CheckProgressionSplashStage starts$/ { progression = NR }
      /^coordinator flow 2 out-of-game$/ { menus = NR }
      END { exit !(failed && beside && tapped && progression && menus && failed < beside && beside < tapped \
                   && tapped < progression && progression < menus) }' "$t" \
      || fail "$threads threads: the menus did not follow the button's tap alone"
    # The frames that draw the save icon alone: 3 to 59 (frames 1 and 2
    # also upload its text's glyphs).
    [ "$(awk '/^render frame [0-9]+ submit tasks / && $3 <= 60 && $6 == 1 { printf "%d ", $3 }' "$t")" \
      = "$(seq -s ' ' 3 59) " ] || fail "$threads threads: not frames 3 to 59 alone drew the save icon alone before the splash"
    # The hint's line, left out of the comparisons, and in the loading
    # stage's frame the progress bar, whose fill follows the loads as they
    # finish on their threads (it may show nothing yet).
    hint=(--moving 150 340 544 24 40)
    bar=(--moving 228 364 390 12 0)
    for capture in 368:splash-loading:"the loading stage's" 470:splash-popup:"the popup's"; do
      number="${capture%%:*}"
      rest="${capture#*:}"
      golden="${rest%%:*}"
      what="${rest#*:}"
      frame="$run_dir/frame-000$number.png"
      skip=("${hint[@]}")
      [ "$golden" = splash-loading ] && skip+=("${bar[@]}")
      if [ ! -f "$frame" ]; then
        fail "$threads threads: the display wrote no frame $number"
      elif [ -n "$imagegolden" ] && ! "$imagegolden" "$frame" "solvane/$golden" "${skip[@]}"; then
        fail "$threads threads: $what frame differs from the golden"
      fi
    done
  done
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
fi

scenario="online start-up light sign-in"
# With Game Center signed in and the backend reachable, the splash's sign-in
# stage signs in with the light flow: the platform identity alone, no request
# to the backend (its log holds the connectivity page only), the consent and
# difficulty records reloaded, and the splash goes on to its progression check.
if [ -x "$work/Data/solvane" ] && [ -x "$kivbackend" ]; then
  light="$work/light"
  mkdir -p "$light"
  start_backend "$kivbackend" "$light/backend.out" 120
  [ -n "$port" ] || fail "the backend did not start"
  printf '[Backend]\nbase_url=http://127.0.0.1:%s/\n[Connectivity]\nurl=http://127.0.0.1:%s/connectivity\n' \
    "$port" "$port" >"$light/Startup.ini"
  : >"$light/User.ini"
  "$work/Data/solvane" --frames 450 --fps 0 --config "$light/Startup.ini" --userdata "$light/User.ini" \
    --set gc_state=signed-in --set gc_player=P1 --set gc_alias=Ada --set cloud_root="$light/cloud" \
    --trace "$light/run.trace" >"$light/run.out" 2>&1 || fail "exit code $?"
  t="$light/run.trace"
  [ "$(lines_of "$t" 'session ')" = "session light sign-in starts|session light sign-in finished, state 1|session reloaded DataCollectionConsent, AnalyticsConsent and DifficultySelection|$(grep -e '^session analytics upload consent' "$t" | head -1)|" ] \
    || fail "the sign-in lines are \"$(lines_of "$t" 'session ')\""
  awk '/^session light sign-in finished, state 1$/ { signed = NR }
       /^\[SPLASH\] CheckProgressionSplashStage starts$/ { progression = NR }
       END { exit !(signed && progression && signed < progression) }' "$t" \
    || fail "the progression check did not follow the sign-in"
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  requests="$(grep -e '^{"seq"' "$light/backend.out" | grep -v -F '"path":"/connectivity"')"
  [ -z "$requests" ] || fail "the light sign-in sent requests: $requests"
fi

scenario="the menu"
# With [Debug] start_in_menu=1 and without a backend address the host
# starts on the menus: the menu view with its music and, the connectivity
# test not having succeeded, the cloud-save notice, whose OK closes it; then
# a tap on "Play" offers the tutorial (a fresh save), a tap on its second
# button skips it and opens the character selection, a tap on the second
# card and on select asks for the first run's confirmation, and its first
# button asks for the run (mode 1), which starts one posted pass later in
# the in-game flow, the same local match a plain run plays at once. The frame before
# the tap (the notice closed) matches its golden, drawn with one and with sixteen rasteriser
# threads. At the menu's left the hero turns in a 3D view of its own: the
# trace names the view, its two lights, the skinned hero with its skeleton
# and the view's deferred pipeline with shadows, then the first frame drawn
# through that pipeline with the hero and both lights; in the captured frame
# at least 200 pixels of the view's rectangle (141 x 206 at (8, 92), cleared
# to black) stand out from its cleared corner. The frame with the tutorial
# offer up over the menus matches its golden too. No Error is logged.
if [ -x "$work/Data/solvane" ]; then
  menu="$work/menu"
  mkdir -p "$menu"
  printf '[Debug]\nstart_in_menu=1\n' >"$menu/Startup.ini"
  menu_play_taps >"$menu/events.txt"
  for threads in 1 16; do
    run_dir="$menu/$threads"
    mkdir -p "$run_dir"
    : >"$run_dir/User.ini"
    # A save folder of its own: the run played here leaves a run in progress.
    mkdir -p "$run_dir/home"
    HOME="$run_dir/home" XDG_DATA_HOME="$run_dir/home/.local/share" \
    LP_NUM_THREADS=$threads "$work/Data/solvane" --frames 260 --fps 0 --config "$menu/Startup.ini" \
      --userdata "$run_dir/User.ini" --events "$menu/events.txt" --set scale=1 --set native_scale=1 \
      --set metal_capture_frames=50,75 --set metal_capture_dir="$run_dir" --trace "$run_dir/run.trace" \
      >"$run_dir/run.out" 2>&1 || fail "$threads threads: exit code $?"
    t="$run_dir/run.trace"
    grep -q -F '[UIML] ERROR' "$run_dir/run.out" && fail "$threads threads: a markup error was logged"
    grep -q 'LeakSanitizer' "$run_dir/run.out" && fail "$threads threads: a leak was reported"
    while IFS= read -r line; do
      fail "$threads threads: logged: $line"
    done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$run_dir/run.out")
    expect_line "$t" "coordinator flow 2 out-of-game"
    expect_line "$t" "local session waits for the menu"
    awk '
      /^mesh view created, light mask 0x[0-9a-f]+$/ { if (!made) made = NR }
      /^mesh view directional light \(-0\.259, -0\.864, -0\.432\) intensity 1\.100$/ { dir = NR }
      /^mesh view omni light at \(0\.800, 1\.600, 2\.200\)$/ { omni = NR }
      /^mesh view skinned mesh build:\/\/Meshes\/Actor_HeroSkinned\.mesh, skeleton build:\/\/Skeletons\/Hero\.skeleton: loaded$/ { hero = NR }
      /^mesh view deferred pipeline for a [0-9]+x[0-9]+ target, shadows on$/ { if (!pipeline) pipeline = NR }
      /^mesh view renders through its deferred pipeline: 1 mesh\(es\), 2 light\(s\), 0 effect\(s\)$/ { drawn = NR }
      END { exit !(made && dir && omni && hero && pipeline && drawn && made < dir && dir < omni && omni < hero \
                   && hero < pipeline && pipeline < drawn) }' "$t" \
      || fail "$threads threads: not the hero view's lines in order: $(grep -e '^mesh view ' "$t" | tr '\n' '|')"
    expect_line "$t" "music track_menu_main_full volume -1"
    # The tap on "Play", the selection opened (request 4) at the offer's
    # skip, the request at the confirmation's yes, then the solo start, then
    # the in-game flow, which plays the local match to its spawn (the first
    # one: the hero coming into play in the level reports its spawn again).
    awk '
      /^input frame 55 kinds 8 / { tapped = NR }
      /^menus screen 4 opened: stack 2$/ { if (tapped && !selecting) selecting = NR }
      /^input frame 160 kinds 8 / { confirmed = NR }
      /^coordinator play request mode 1 online 0 players 1 heroes 1 option 4$/ { if (confirmed) asked = NR }
      /^coordinator start hero [0-9a-f]+$/ { if (!started) started = NR }
      /^coordinator flow 3 in-game$/ { game = NR }
      /^in-game local player spawned$/ { if (!spawned) spawned = NR }
      /^in-game loading off$/ { loaded = NR }
      END { exit !(tapped && selecting && asked && started && game && spawned && loaded && tapped < selecting \
                   && selecting < asked && asked < started && started < game && game < spawned && spawned < loaded) }' "$t" \
      || fail "$threads threads: the tap on \"Play\" did not lead through the selection to the local match"
    [ "$(grep -c '^coordinator play request ' "$t")" -eq 1 ] || fail "$threads threads: not one play request"
    [ "$(grep -c '^coordinator flow ' "$t")" -eq 2 ] || fail "$threads threads: not two flow changes"
    frame="$run_dir/frame-000050.png"
    if [ ! -f "$frame" ]; then
      fail "$threads threads: the display wrote no frame 50"
    elif [ -n "$imagegolden" ]; then
      "$imagegolden" "$frame" solvane/menu || fail "$threads threads: the menu's frame differs from the golden"
      hero=$("$imagegolden" --stands-out "$frame" 8 92 141 206 200) \
        || fail "$threads threads: the hero view shows no hero (${hero:-no count})"
    fi
    frame="$run_dir/frame-000075.png"
    if [ ! -f "$frame" ]; then
      fail "$threads threads: the display wrote no frame 75"
    elif [ -n "$imagegolden" ]; then
      "$imagegolden" "$frame" solvane/menu-skip-tutorial \
        || fail "$threads threads: the tutorial offer's frame differs from the golden"
    fi
  done
  if [ -f "$menu/1/frame-000050.png" ] && [ -f "$menu/16/frame-000050.png" ]; then
    cmp -s "$menu/1/frame-000050.png" "$menu/16/frame-000050.png" || fail "the two runs drew different menu frames"
  fi
fi

scenario="a plain run plays its match"
# The host asks for its local match at once: the menus' flow, then the
# in-game flow, the mode's preload groups requested and loaded, the
# loading state on, the hero's spawn and the loading state off, first in
# the chapter loader, then in the chapter it hands over to; SIGTERM then
# ends the match, which records its end with the session's time.
if [ -x "$work/Data/solvane" ]; then
  match="$work/match"
  mkdir -p "$match"
  : >"$match/User.ini"
  "$work/Data/solvane" --frames 0 --fps 0 --userdata "$match/User.ini" --trace "$match/run.trace" \
    >"$match/run.out" 2>&1 &
  pid=$!
  for i in $(seq 1 1200); do
    [ "$(grep -c '^in-game loading off$' "$match/run.trace" 2>/dev/null || true)" -ge 2 ] 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -TERM "$pid" 2>/dev/null
  wait "$pid"
  rc=$?
  t="$match/run.trace"
  [ "$rc" -eq 0 ] || fail "exit code $rc after SIGTERM"
  grep -q 'LeakSanitizer' "$match/run.out" && fail "a leak was reported"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$match/run.out")
  awk '
    /^coordinator flow 2 out-of-game$/ { menus = NR }
    /^coordinator flow 3 in-game$/ { game = NR }
    /^in-game loading on$/ { if (!on) on = NR }
    /^in-game preload group \*PreloadGroup_Heroes\* requested$/ { if (!requested) requested = NR }
    /^in-game preload done$/ { if (!done) done = NR }
    /^in-game local player spawned$/ { if (!spawned) spawned = NR }
    /^in-game loading off$/ { if (off) chapterOff = NR; else off = NR }
    /^in-game match set up local in \*GameMode_HomeLair_0\*$/ { chapter = NR }
    /^signal 15$/ { signal = NR }
    /^analytics event singleplayer_game_end gameplay_session_time=[0-9.]*$/ { ended = NR }
    END { exit !(menus && game && on && requested && done && spawned && off && chapter && chapterOff && signal \
                 && ended && menus < game && game < on && on < requested && requested < done && done < spawned \
                 && spawned < off && off < chapter && chapter < chapterOff && chapterOff < signal \
                 && signal < ended) }' "$t" \
    || fail "not the match's lines in order: $(grep -e '^coordinator flow' -e '^in-game ' -e '^analytics event' "$t" | tr '\n' '|')"
  expect_line "$t" "analytics event singleplayer_game_start"
  expect_line "$t" "in-game view pipeline kind 1"
fi

scenario="Escape opens and closes the play menu"
# Escape during the match pushes the play menu over the HUD and pauses the
# game; a second Escape pops it and the game goes on. The keys come once the
# chapter's hero has spawned: setting up the chapter's match drops the input
# held until then.
if [ -x "$work/Data/solvane" ] && [ -f "$match/run.trace" ]; then
  escape="$work/escape"
  mkdir -p "$escape"
  : >"$escape/User.ini"
  spawn=$(awk '/^world frame / { frame = $3 } /^in-game loading off$/ && ++off == 2 { print frame; exit }' "$match/run.trace")
  if [ -z "$spawn" ]; then
    fail "the plain run never left the chapter's loading"
  else
    first=$((spawn + 10))
    second=$((spawn + 40))
    printf 'frame %d: key down 41\nframe %d: key up 41\nframe %d: key down 41\nframe %d: key up 41\n' \
      "$first" "$((first + 1))" "$second" "$((second + 1))" >"$escape/events.txt"
    "$work/Data/solvane" --frames "$((second + 30))" --fps 0 --userdata "$escape/User.ini" \
      --events "$escape/events.txt" --trace "$escape/run.trace" >"$escape/run.out" 2>&1 || fail "exit code $?"
    t="$escape/run.trace"
    awk -v first="$first" -v second="$second" '
      /^world frame / { frame = $3 }
      /^in-game screens 2 play menu open$/ { if (!opened) { opened = NR; openedAt = frame } }
      /^menu pause on$/ { if (!paused) paused = NR }
      /^in-game screens 1 play menu closed$/ { if (opened && !closed) { closed = NR; closedAt = frame } }
      /^menu pause off$/ { if (paused && !resumed) resumed = NR }
      END { exit !(opened && paused && closed && resumed && openedAt >= first && openedAt < second \
                   && closedAt >= second && opened < closed && paused < resumed) }' "$t" \
      || fail "the play menu did not open and close: $(grep -e '^in-game screens' -e '^menu pause' "$t" | tr '\n' '|')"
  fi
fi

scenario="the pause menu's mode selection, give-up and continue"
# Two runs from the menus, each with a fresh save; the first run's mode
# selection, opened on its own, is closed with Escape, and a second Escape
# opens the pause menu over the local run, whose player leads its session.
# In the first run, the menu's mode selection button opens the selection,
# whose story card publishes "gameEvent_onDifficultychanged" and closes
# it; the give-up button asks "Popup_Run_Leave_Confirm", whose confirmation
# clears the run's save state and then executes the give-up for the hero.
# The menu's close ends the pause and publishes
# "gameEvent_onResumeSimulation" once. In the second run, the continue
# button closes the menu and ends the pause, publishing the resume once.
if [ -x "$work/Data/solvane" ]; then
  pause="$work/pausemenu"
  tap() { # frame touch x y
    printf 'frame %d: touch began %d %d %d\nframe %d: touch ended %d %d %d 1\n' "$1" "$2" "$3" "$4" "$(($1 + 1))" \
      "$2" "$3" "$4"
  }
  escape() { printf 'frame %d: key down 41\nframe %d: key up 41\n' "$1" "$(($1 + 1))"; }
  # The pause menu's buttons and the popups' in the view's points.
  { menu_play_taps; escape 240; escape 280; tap 320 7 216 120; tap 360 8 322 196; tap 400 9 216 184
    tap 440 10 368 256; printf 'frame 520: terminate\n'; } >"$work/pausemenu.giveup.events"
  { menu_play_taps; escape 240; escape 280; tap 320 7 216 56; printf 'frame 400: terminate\n'; } \
    >"$work/pausemenu.continue.events"
  for round in giveup continue; do
    mkdir -p "$pause/$round/home"
    printf '[Debug]\nstart_in_menu=1\n' >"$pause/$round/Startup.ini"
    : >"$pause/$round/User.ini"
    HOME="$pause/$round/home" XDG_DATA_HOME="$pause/$round/home/.local/share" "$work/Data/solvane" --frames 600 \
      --fps 0 --config "$pause/$round/Startup.ini" --userdata "$pause/$round/User.ini" \
      --events "$work/pausemenu.$round.events" --set scale=1 --set native_scale=1 --trace "$pause/$round/run.trace" \
      >"$pause/$round/run.out" 2>&1 || fail "$round: exit code $?"
    grep -q -F '[UIML] ERROR' "$pause/$round/run.out" && fail "$round: a markup error was logged"
    grep -q 'LeakSanitizer' "$pause/$round/run.out" && fail "$round: a leak was reported"
    while IFS= read -r line; do
      fail "$round: logged: $line"
    done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$pause/$round/run.out")
  done
  # The lines from the pause menu's opening on, each step after its input.
  steps_of() { # trace
    awk '/^input frame 281 / { on = 1 }
         on && (/^input frame (321|361|401|441) / || /^in-game screens / || /^menu pause / ||
                /^in-game mode selection / || /^game event / || /^ui popup / || /^run state / ||
                /^action 221 /) { if (/^input /) printf "input %d|", $3; else printf "%s|", $0 }' "$1"
  }
  steps=$(steps_of "$pause/giveup/run.trace")
  expected='in-game screens 2 play menu open|menu pause on|'
  expected+='input 321|ui popup presented (unnamed)|in-game mode selection open|'
  expected+='input 361|game event gameEvent_onDifficultychanged|ui popup dismissed (unnamed)|in-game mode selection closed|'
  expected+='input 401|ui popup presented Popup_Run_Leave_Confirm|'
  expected+='input 441|run state cleared and saved|game event gameEvent_onResumeSimulation|'
  expected+='ui popup dismissed Popup_Run_Leave_Confirm|action 221 ActionGiveUpRun hero|'
  expected+='in-game screens 1 play menu closed|menu pause off|'
  [ "$steps" = "$expected" ] || fail "the give-up's steps are \"$steps\""
  steps=$(steps_of "$pause/continue/run.trace")
  expected='in-game screens 2 play menu open|menu pause on|'
  # Nothing more to the run's end (its last input line 361).
  expected+='input 321|game event gameEvent_onResumeSimulation|in-game screens 1 play menu closed|menu pause off|'
  expected+='input 361|'
  [ "$steps" = "$expected" ] || fail "the continue's steps are \"$steps\""
fi

scenario="a deep link"
# A join-match link at launch reaches the running menus through the root:
# it is offered to the out-of-game flow and taken, and no popup stays up.
if [ -x "$work/Data/solvane" ]; then
  link="$work/deeplink"
  mkdir -p "$link"
  : >"$link/User.ini"
  "$work/Data/solvane" --frames 10 --fps 0 --userdata "$link/User.ini" \
    --launch-url "solvane://dropin/?matchPIN=ABCD12&timestamp=1700000000" --trace "$link/run.trace" \
    >"$link/run.out" 2>&1 || fail "exit code $?"
  t="$link/run.trace"
  grep -q 'LeakSanitizer' "$link/run.out" && fail "a leak was reported"
  awk '
    /^coordinator flow 2 out-of-game$/ { menus = NR }
    /^coordinator request [0-9a-f]+ offered to the out-of-game flow: taken$/ { taken = NR }
    /^coordinator popups 0 after the request$/ { dismissed = NR }
    END { exit !(menus && taken && dismissed && menus < taken && taken < dismissed) }' "$t" \
    || fail "the join-match link was not taken by the menus: $(grep -m4 '^coordinator' "$t" | tr '\n' '|')"
fi

scenario="a goto link to the lobby"
# On the menus ([Debug] start_in_menu=1), a goto link naming "multiplayer"
# at launch pushes the lobby over the home screen; a later opened link
# naming a screen the menus do not know takes them back to the home screen
# alone. The navigation tells of the lobby's push and of the pop, not of the
# home screen's first push.
if [ -x "$work/Data/solvane" ]; then
  lobby="$work/gotolobby"
  mkdir -p "$lobby"
  printf '[Debug]\nstart_in_menu=1\n' >"$lobby/Startup.ini"
  : >"$lobby/User.ini"
  printf 'frame 40: open-url solvane://goto?screen=nowhere\n' >"$lobby/events.txt"
  "$work/Data/solvane" --frames 80 --fps 0 --config "$lobby/Startup.ini" --userdata "$lobby/User.ini" \
    --events "$lobby/events.txt" \
    --launch-url "solvane://goto?screen=multiplayer" --trace "$lobby/run.trace" >"$lobby/run.out" 2>&1 \
    || fail "exit code $?"
  t="$lobby/run.trace"
  grep -q 'LeakSanitizer' "$lobby/run.out" && fail "a leak was reported"
  grep -q '\[UIML\] ERROR' "$lobby/run.out" "$t" && fail "a markup error was logged"
  awk '
    /^coordinator flow 2 out-of-game$/ { menus = NR }
    /^menus deep link to screen 6$/ { if (!lobby) lobby = NR }
    /^menus navigation pushed: stack 2$/ { if (lobby && !pushevent) pushevent = NR }
    /^menus screen 6 opened: stack 2$/ { if (!pushed) pushed = NR }
    /^menus deep link to screen 0$/ { if (!home) home = NR }
    /^menus screen 0 opened: stack 1$/ { if (!popped) popped = NR }
    /^menus navigation popped: stack 1$/ { if (home && !popevent) popevent = NR }
    /^menus navigation pushed: stack 1$/ { first = NR }
    END { exit !(menus && lobby && pushevent && pushed && home && popped && popevent && !first \
                 && menus < lobby && lobby < pushevent && pushevent < pushed && pushed < home \
                 && home < popped && home < popevent) }' "$t" \
    || fail "the lobby was not pushed and popped: $(grep -e '^menus' -e '^coordinator request' "$t" | tr '\n' '|')"
fi

scenario="Return presses Play"
# The menu's page names the game's default focus engine, and so does the
# page of every message popup: Return first answers the cloud-save notice
# over the menus, then the highlight starts on the online button, the
# movement key D steps right to "Play" and Return presses it once: a fresh
# save offers the tutorial, whose first button (tapped) starts the first
# tutorial's run in the in-game flow, with no play request.
if [ -x "$work/Data/solvane" ]; then
  focus="$work/menufocus"
  mkdir -p "$focus"
  printf '[Debug]\nstart_in_menu=1\n' >"$focus/Startup.ini"
  : >"$focus/User.ini"
  printf 'frame 20: key down 40\nframe 21: key up 40\n' >"$focus/events.txt"
  printf 'frame 30: key down 7\nframe 31: key up 7\nframe 40: key down 40\nframe 41: key up 40\n' >>"$focus/events.txt"
  printf 'frame 60: touch began 1 368 256\nframe 61: touch ended 1 368 256 1\n' >>"$focus/events.txt"
  # A save folder of its own, as a fresh install has.
  mkdir -p "$focus/home"
  HOME="$focus/home" XDG_DATA_HOME="$focus/home/.local/share" "$work/Data/solvane" --frames 160 --fps 0 --config "$focus/Startup.ini" --userdata "$focus/User.ini" \
    --events "$focus/events.txt" --set scale=1 --set native_scale=1 --trace "$focus/run.trace" >"$focus/run.out" 2>&1 \
    || fail "exit code $?"
  t="$focus/run.trace"
  grep -q 'LeakSanitizer' "$focus/run.out" && fail "a leak was reported"
  expect_line "$t" "coordinator flow 2 out-of-game"
  awk '
    /^input frame 20 kinds 2 / { answered = NR }
    /^ui popup dismissed \(unnamed\)$/ { if (answered && !notice) notice = NR }
    /^input frame 40 kinds 2 / { pressed = NR }
    /^ui popup presented Popup_Skip_Tutorial$/ { if (pressed && !offered) offered = NR }
    /^input frame 60 kinds 8 / { tapped = NR }
    /^coordinator play request / { ++requests }
    /^coordinator start hero [0-9a-f]+$/ { if (!started) started = NR }
    /^coordinator flow 3 in-game$/ { game = NR }
    END { exit !(answered && notice && pressed && offered && tapped && started && game && requests == 0 \
                 && answered < notice && notice < pressed && pressed < offered && offered < tapped \
                 && tapped < started && started < game) }' "$t" \
    || fail "Return on the menus did not press \"Play\" into the tutorial: $(grep -e '^input frame [246][01] ' -e '^ui popup' -e '^coordinator' "$t" | tr '\n' '|')"
  grep -q '^analytics recoverable_error multiplayer_' "$t" && fail "a key press reached the online button"
fi

scenario="the home screen's screens"
# From the menus with a fresh save and no backend address: the cloud-save
# notice answered, a tap on "Play" offers the tutorial, its second button
# opens the character selection, Escape goes back; a pad connects and its
# top button opens the news (the glyph on the news line), Escape goes
# back; a tap on "Save slots" opens them, Escape goes back; then a tap on
# "Quit" leaves the main loop: the run ends there with exit code 0, long
# before its frame count. The trace names each request, push and pop, each
# popup and each screen reported to analytics, in order.
if [ -x "$work/Data/solvane" ]; then
  screens="$work/homescreens"
  mkdir -p "$screens/home"
  printf '[Debug]\nstart_in_menu=1\n' >"$screens/Startup.ini"
  : >"$screens/User.ini"
  {
    printf 'frame 30: touch began 1 421 268\nframe 31: touch ended 1 421 268 1\n'
    printf 'frame 55: touch began 2 422 226\nframe 56: touch ended 2 422 226 1\n'
    printf 'frame 80: touch began 3 475 256\nframe 81: touch ended 3 475 256 1\n'
    printf 'frame 110: key down 41\nframe 111: key up 41\n'
    printf 'frame 130: pad connect 1 "Xbox One" Microsoft\n'
    printf 'frame 140: pad press 1 buttonY 1\nframe 141: pad press 1 buttonY 0\n'
    printf 'frame 170: key down 41\nframe 171: key up 41\n'
    printf 'frame 190: touch began 4 261 326\nframe 191: touch ended 4 261 326 1\n'
    printf 'frame 220: key down 41\nframe 221: key up 41\n'
    printf 'frame 240: touch began 5 52 37\nframe 241: touch ended 5 52 37 1\n'
  } >"$screens/events.txt"
  HOME="$screens/home" XDG_DATA_HOME="$screens/home/.local/share" "$work/Data/solvane" --frames 400 --fps 0 \
    --config "$screens/Startup.ini" --userdata "$screens/User.ini" --events "$screens/events.txt" --set scale=1 \
    --set native_scale=1 --trace "$screens/run.trace" >"$screens/run.out" 2>&1 || fail "exit code $?"
  t="$screens/run.trace"
  grep -q -F '[UIML] ERROR' "$screens/run.out" && fail "a markup error was logged"
  grep -q 'LeakSanitizer' "$screens/run.out" && fail "a leak was reported"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$screens/run.out")
  expected='ui screen entered Home_Screen|ui popup presented (unnamed)|ui popup dismissed (unnamed)|'
  expected+='ui popup presented Popup_Skip_Tutorial|menus hero 0 presented|'
  expected+='ui screen entered Select_Character|menus navigation pushed: stack 2|'
  expected+='menus screen 4 opened: stack 2|ui popup dismissed Popup_Skip_Tutorial|'
  expected+='menus back used: stack 1|menus navigation popped: stack 1|ui screen left Select_Character|'
  expected+='ui screen entered News|menus navigation pushed: stack 2|menus screen 8 opened: stack 2|'
  expected+='menus back used: stack 1|menus navigation popped: stack 1|ui screen left News|'
  expected+='ui screen entered Save_Slots|menus navigation pushed: stack 2|menus screen 1 opened: stack 2|'
  expected+='menus back used: stack 1|menus navigation popped: stack 1|ui screen left Save_Slots|'
  [ "$(grep -e '^menus ' -e '^ui ' "$t" | tr '\n' '|')" = "$expected" ] \
    || fail "the menus' lines are \"$(grep -e '^menus ' -e '^ui ' "$t" | tr '\n' '|')\""
  # Each step follows its input.
  awk '
    /^input frame 55 / { play = NR }
    /^ui popup presented Popup_Skip_Tutorial$/ { offered = NR }
    /^input frame 140 / { top = NR }
    /^menus screen 8 opened/ { news = NR }
    /^input frame 190 / { tap = NR }
    /^menus screen 1 opened/ { slots = NR }
    /^input frame 220 / { back = NR }
    /^ui screen left Save_Slots$/ { closed = NR }
    /^input frame 241 / { quit = NR }
    /^exit request 0$/ { left = NR }
    END { exit !(play && offered && top && news && tap && slots && back && closed && quit && left \
                 && play < offered && top < news && tap < slots && back < closed && closed < quit && quit < left) }' "$t" \
    || fail "the screens did not follow their inputs"
  grep -q '^coordinator flow 3 ' "$t" && fail "a run started"
  # Quitting ended the run: no later frame's input.
  [ "$(grep -c '^input frame 2[5-9][0-9] ' "$t")" -eq 0 ] || fail "the run went on after \"Quit\""
  [ "$(grep -c '^exit request ' "$t")" -eq 1 ] || fail "not one exit request"
fi

scenario="the news stepped with the d-pad"
# From the menus with a fresh save and a pad: the cloud-save notice
# answered, the pad's top button opens the news on its first item; the
# d-pad steps down twice and up three times, the last step at the top of
# the list. Each step turns on the toggle of the item it selects and shows
# that item alone (the toggle it turns off shows nothing).
if [ -x "$work/Data/solvane" ]; then
  news="$work/newsdpad"
  mkdir -p "$news/home"
  printf '[Debug]\nstart_in_menu=1\n' >"$news/Startup.ini"
  : >"$news/User.ini"
  {
    printf 'frame 30: touch began 1 421 268\nframe 31: touch ended 1 421 268 1\n'
    printf 'frame 40: pad connect 1 "Xbox One" Microsoft\n'
    printf 'frame 60: pad press 1 buttonY 1\nframe 61: pad press 1 buttonY 0\n'
    for step in 80:dpadDown 90:dpadDown 100:dpadUp 110:dpadUp 120:dpadUp; do
      printf 'frame %s: pad press 1 %s 1\nframe %s: pad press 1 %s 0\n' "${step%%:*}" "${step#*:}" \
        "$((${step%%:*} + 1))" "${step#*:}"
    done
    printf 'frame 140: terminate\n'
  } >"$news/events.txt"
  HOME="$news/home" XDG_DATA_HOME="$news/home/.local/share" "$work/Data/solvane" --frames 200 --fps 0 \
    --config "$news/Startup.ini" --userdata "$news/User.ini" --events "$news/events.txt" --set scale=1 \
    --set native_scale=1 --trace "$news/run.trace" >"$news/run.out" 2>&1 || fail "exit code $?"
  t="$news/run.trace"
  grep -q -F '[UIML] ERROR' "$news/run.out" && fail "a markup error was logged"
  grep -q 'LeakSanitizer' "$news/run.out" && fail "a leak was reported"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$news/run.out")
  expect_line "$t" "menus screen 8 opened: stack 2"
  # A pad's press is heard before its frame's input line: the frame before
  # stands for it.
  steps=$(awk '/^input frame (59|79|89|99|109|119) / { printf "input %d|", $3 } /^news item / { print; printf "|" }' "$t" |
    tr -d '\n')
  expected='input 59|news item 0 shown|input 79|news item 1 shown|news item 1 selected, toggle 1 on|'
  expected+='input 89|news item 2 shown|news item 2 selected, toggle 2 on|'
  expected+='input 99|news item 1 shown|news item 1 selected, toggle 1 on|'
  expected+='input 109|news item 0 shown|news item 0 selected, toggle 0 on|'
  expected+='input 119|news item 0 shown|news item 0 selected, toggle 0 on|'
  [ "$steps" = "$expected" ] || fail "the news steps are \"$steps\""
fi

scenario="the art book paged and zoomed with a controller"
# From the menus with a fresh save and a pad: the cloud-save notice
# answered, a tap on the art book's button opens it on page 1. The d-pad
# moves the focus from the close button to "previous", whose press (the
# pad's OK) shows page 48; one more step to "next", pressed twice, shows
# pages 1 and 2. The right trigger held for a second zooms in, the left
# held for half a second zooms out part of the way (each zoom traced once
# the trigger is let go), and "next" pressed again shows page 3 at the
# layout's default zoom.
if [ -x "$work/Data/solvane" ]; then
  art="$work/artbookpad"
  mkdir -p "$art/home"
  printf '[Debug]\nstart_in_menu=1\n' >"$art/Startup.ini"
  : >"$art/User.ini"
  {
    printf 'frame 30: touch began 1 421 268\nframe 31: touch ended 1 421 268 1\n'
    printf 'frame 40: pad connect 1 "Xbox One" Microsoft\n'
    printf 'frame 60: touch began 2 609 326\nframe 61: touch ended 2 609 326 1\n'
    for step in 80:dpadRight 90:buttonA 100:dpadRight 110:buttonA 120:buttonA; do
      printf 'frame %s: pad press 1 %s 1\nframe %s: pad press 1 %s 0\n' "${step%%:*}" "${step#*:}" \
        "$((${step%%:*} + 1))" "${step#*:}"
    done
    printf 'frame 130: pad trigger 1 right 1\nframe 190: pad trigger 1 right 0\n'
    printf 'frame 200: pad trigger 1 left 1\nframe 230: pad trigger 1 left 0\n'
    printf 'frame 240: pad press 1 buttonA 1\nframe 241: pad press 1 buttonA 0\n'
    printf 'frame 260: terminate\n'
  } >"$art/events.txt"
  HOME="$art/home" XDG_DATA_HOME="$art/home/.local/share" "$work/Data/solvane" --frames 300 --fps 0 \
    --config "$art/Startup.ini" --userdata "$art/User.ini" --events "$art/events.txt" --set scale=1 \
    --set native_scale=1 --trace "$art/run.trace" >"$art/run.out" 2>&1 || fail "exit code $?"
  t="$art/run.trace"
  grep -q -F '[UIML] ERROR' "$art/run.out" && fail "a markup error was logged"
  grep -q 'LeakSanitizer' "$art/run.out" && fail "a leak was reported"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$art/run.out")
  # A pad's press is heard before its frame's input line: the frame before
  # stands for it.
  steps=$(awk '/^input frame (61|89|109|119|189|229|239) / { printf "input %d|", $3 }
               /^menus screen 11 opened/ || /^art book / { print; printf "|" }' "$t" | tr -d '\n')
  expected='input 61|menus screen 11 opened: stack 2|input 89|art book page 48 zoom 1.00|'
  expected+='input 109|art book page 1 zoom 1.00|input 119|art book page 2 zoom 1.00|'
  expected+='input 189|art book zoom 1.10|input 229|art book zoom 1.05|input 239|art book page 3 zoom 1.00|'
  [ "$steps" = "$expected" ] || fail "the art book's steps are \"$steps\""
fi

scenario="the home screen's local co-op"
# From the menus with a fresh save: two pads connect, the cloud-save notice
# is answered, a tap on "Co-op" shows the co-op selector beside it, and a
# tap on its local co-op button takes the selector away and opens the
# controller menu; each pad's OK joins its player (the join pulse's haptic
# request traced, as the host has no pad motors), the first pad's menu
# button continues, and the character selection opens for the two players.
if [ -x "$work/Data/solvane" ]; then
  coop="$work/homecoop"
  mkdir -p "$coop/home"
  printf '[Debug]\nstart_in_menu=1\n' >"$coop/Startup.ini"
  : >"$coop/User.ini"
  {
    printf 'frame 20: pad connect 1 "Xbox One" Microsoft\n'
    printf 'frame 21: pad connect 2 "DualShock 4" Sony\n'
    printf 'frame 30: touch began 1 421 268\nframe 31: touch ended 1 421 268 1\n'
    printf 'frame 60: touch began 2 570 226\nframe 61: touch ended 2 570 226 1\n'
    printf 'frame 90: touch began 3 628 227\nframe 91: touch ended 3 628 227 1\n'
    printf 'frame 130: pad press 1 buttonA 1\nframe 131: pad press 1 buttonA 0\n'
    printf 'frame 150: pad press 2 buttonA 1\nframe 151: pad press 2 buttonA 0\n'
    printf 'frame 170: pad press 1 buttonMenu 1\nframe 171: pad press 1 buttonMenu 0\n'
    printf 'frame 240: terminate\n'
  } >"$coop/events.txt"
  HOME="$coop/home" XDG_DATA_HOME="$coop/home/.local/share" "$work/Data/solvane" --frames 400 --fps 0 \
    --config "$coop/Startup.ini" --userdata "$coop/User.ini" --events "$coop/events.txt" --set scale=1 \
    --set native_scale=1 --trace "$coop/run.trace" >"$coop/run.out" 2>&1 || fail "exit code $?"
  t="$coop/run.trace"
  grep -q -F '[UIML] ERROR' "$coop/run.out" && fail "a markup error was logged"
  grep -q 'LeakSanitizer' "$coop/run.out" && fail "a leak was reported"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$coop/run.out")
  expected='ui screen entered Home_Screen|ui popup presented (unnamed)|ui popup dismissed (unnamed)|'
  expected+='menus co-op selector shown|'
  expected+='menus navigation pushed: stack 2|menus screen 10 opened: stack 2|menus co-op selector removed|'
  expected+='menus controller 0 joins as player 1: haptic request (0.40 1.00 0.12)|'
  expected+='menus controller 1 joins as player 2: haptic request (0.40 1.00 0.12)|'
  expected+='menus screen 12 opened: stack 1|menus hero 0 presented|'
  expected+='ui screen entered Select_Character|menus navigation pushed: stack 2|'
  expected+='selection for 2 players, play mode 4, resume 0|menus screen 4 opened: stack 2|'
  expected+='menus navigation popped: stack 2|'
  [ "$(grep -e '^menus ' -e '^ui ' -e '^selection ' "$t" | tr '\n' '|')" = "$expected" ] \
    || fail "the menus' lines are \"$(grep -e '^menus ' -e '^ui ' -e '^selection ' "$t" | tr '\n' '|')\""
  # Each step follows its input (a pad's press is heard before its frame's
  # input line: the frame before stands for it).
  awk '
    /^input frame 61 / { coop = NR }
    /^menus co-op selector shown$/ { shown = NR }
    /^input frame 91 / { local = NR }
    /^menus screen 10 opened/ { menu = NR }
    /^input frame 129 / { first = NR }
    /^menus controller 0 joins / { joined1 = NR }
    /^input frame 149 / { second = NR }
    /^menus controller 1 joins / { joined2 = NR }
    /^input frame 169 / { cont = NR }
    /^selection for 2 players/ { selection = NR }
    END { exit !(coop && shown && local && menu && first && joined1 && second && joined2 && cont && selection \
                 && coop < shown && shown < local && local < menu && menu < first && first < joined1 \
                 && joined1 < second && second < joined2 && joined2 < cont && cont < selection) }' "$t" \
    || fail "the co-op steps did not follow their inputs"
  grep -q '^coordinator flow 3 ' "$t" && fail "a run started"
fi

scenario="a run's details and their currency information, and the home screen's statistics"
# A single-player run in the Sewers (Escape closes the mode selection):
# Tab, the run-details key, opens the run details with the pause; a tap on
# their info button opens the currency information popup and Escape closes
# it; Escape again closes the run details with the pause. Then from the
# menus with a fresh save: the cloud-save notice answered, a tap on
# "Stats" opens the statistics popup, Escape closes it. Each trace names
# the screens and popups in order, each after its input; no Error line.
if [ -x "$work/Data/solvane" ]; then
  details="$work/rundetails"
  mkdir -p "$details/run/home" "$details/home/home"
  printf '[Debug]\ngame_mode=*GameMode_Rogue_Sewers*\n' >"$details/run/Startup.ini"
  printf '[Debug]\nstart_in_menu=1\n' >"$details/home/Startup.ini"
  {
    printf 'frame 60: key down 41\nframe 61: key up 41\n'
    printf 'frame 400: key down 43\nframe 401: key up 43\n'
    printf 'frame 440: touch began 1 791 357\nframe 441: touch ended 1 791 357 1\n'
    printf 'frame 480: key down 41\nframe 481: key up 41\n'
    printf 'frame 520: key down 41\nframe 521: key up 41\n'
    printf 'frame 560: terminate\n'
  } >"$details/run/events.txt"
  {
    printf 'frame 30: touch began 1 421 268\nframe 31: touch ended 1 421 268 1\n'
    printf 'frame 60: touch began 2 513 326\nframe 61: touch ended 2 513 326 1\n'
    printf 'frame 100: key down 41\nframe 101: key up 41\n'
    printf 'frame 130: terminate\n'
  } >"$details/home/events.txt"
  for part in run home; do
    folder="$details/$part"
    : >"$folder/User.ini"
    HOME="$folder/home" XDG_DATA_HOME="$folder/home/.local/share" "$work/Data/solvane" --frames 600 --fps 0 \
      --config "$folder/Startup.ini" --userdata "$folder/User.ini" --events "$folder/events.txt" --set scale=1 \
      --set native_scale=1 --trace "$folder/run.trace" >"$folder/run.out" 2>&1 || fail "$part: exit code $?"
    grep -q -F '[UIML] ERROR' "$folder/run.out" && fail "$part: a markup error was logged"
    grep -q 'LeakSanitizer' "$folder/run.out" && fail "$part: a leak was reported"
    while IFS= read -r line; do
      fail "$part: logged: $line"
    done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$folder/run.out")
  done
  t="$details/run/run.trace"
  expect_line "$t" "in-game match set up local in *GameMode_Rogue_Sewers*"
  # The lines from the Tab on (the HUD's own screens come before it).
  expected='ui screen entered Run_Details|in-game screens 2 play menu closed|menu pause on|'
  expected+='ui popup presented (unnamed)|ui popup dismissed (unnamed)|'
  expected+='in-game screens 1 play menu closed|menu pause off|ui screen left Run_Details|'
  lines() {
    awk '/^input frame 399 / { on = 1 } on' "$t" | grep -e '^ui ' -e '^in-game screens ' -e '^menu pause ' \
      | tr '\n' '|'
  }
  [ "$(lines)" = "$expected" ] || fail "the run details' lines are \"$(lines)\""
  # A key is heard before its frame's input line (the frame before stands
  # for it), a touch in its own.
  awk '
    /^input frame 399 / { tab = NR }
    /^menu pause on$/ { if (tab) paused = NR }
    /^input frame 440 / { tap = NR }
    /^ui popup presented / { if (tap) presented = NR }
    /^input frame 479 / { back = NR }
    /^ui popup dismissed / { if (back) dismissed = NR }
    /^input frame 519 / { shut = NR }
    /^menu pause off$/ { if (shut) resumed = NR }
    END { exit !(tab && paused && tap && presented && back && dismissed && shut && resumed && tab < paused \
                 && paused < tap && tap < presented && presented < back && back < dismissed \
                 && dismissed < shut && shut < resumed) }' "$t" \
    || fail "the run details' steps did not follow their inputs"
  t="$details/home/run.trace"
  expected='ui screen entered Home_Screen|ui popup presented (unnamed)|ui popup dismissed (unnamed)|'
  expected+='ui popup presented (unnamed)|ui popup dismissed (unnamed)|'
  [ "$(grep -e '^menus ' -e '^ui ' "$t" | tr '\n' '|')" = "$expected" ] \
    || fail "the home screen's lines are \"$(grep -e '^menus ' -e '^ui ' "$t" | tr '\n' '|')\""
  # The second popup is the statistics: presented after the tap on "Stats",
  # gone after Escape.
  awk '
    /^input frame 60 / { tap = NR }
    /^ui popup presented / { if (tap) presented = NR }
    /^input frame 99 / { back = NR }
    /^ui popup dismissed / { if (back) dismissed = NR }
    END { exit !(tap && presented && back && dismissed && tap < presented && presented < back && back < dismissed) }' \
    "$t" || fail "the statistics did not follow their inputs"
  grep -q '^coordinator flow 3 ' "$t" && fail "a run started from the menus"
fi

scenario="a first run through a full tutorial skip, then a delete on the save slots"
# An empty user-data folder and a cloud root of the run's own: a tap on
# "Play" offers the tutorial, its second button skips it all, a card and
# select ask for the first run's confirmation, whose yes reports the full
# skip and asks for the run (mode 1, the card's hero skin), which starts in
# the in-game flow. The next run on the same folders, with a pad: "Save
# slots", "New game" on slot 1 (which becomes the current slot and closes
# the screen), "Save slots" again, the d-pad through the slots (which
# scrolls them), slot 0's delete button, the first confirmation's
# "Confirm" and the second's "Delete": slot 0 is gone from the device and
# the cloud and the screen reloads with slot 1; Escape goes back. Each step
# follows its tap; no Error line.
if [ -x "$work/Data/solvane" ]; then
  skip="$work/fullskip"
  mkdir -p "$skip/home" "$skip/cloud"
  printf '[Debug]\nstart_in_menu=1\n' >"$skip/Startup.ini"
  : >"$skip/User.ini"
  menu_play_taps >"$skip/first.events"
  {
    printf 'frame 20: pad connect 1 "Xbox One" Microsoft\n'
    printf 'frame 30: touch began 1 421 268\nframe 31: touch ended 1 421 268 1\n'
    printf 'frame 60: touch began 2 261 326\nframe 61: touch ended 2 261 326 1\n'
    printf 'frame 90: touch began 3 388 128\nframe 91: touch ended 3 388 128 1\n'
    printf 'frame 120: touch began 4 261 326\nframe 121: touch ended 4 261 326 1\n'
    for pad in 130:dpadUp 136:dpadUp 142:dpadRight 148:dpadRight 154:dpadLeft 160:dpadLeft; do
      printf 'frame %d: pad press 1 %s 1\nframe %d: pad press 1 %s 0\n' "${pad%%:*}" "${pad#*:}" \
        "$((${pad%%:*} + 1))" "${pad#*:}"
    done
    printf 'frame 190: touch began 5 284 151\nframe 191: touch ended 5 284 151 1\n'
    printf 'frame 220: touch began 6 368 256\nframe 221: touch ended 6 368 256 1\n'
    printf 'frame 250: touch began 7 474 256\nframe 251: touch ended 7 474 256 1\n'
    printf 'frame 290: key down 41\nframe 291: key up 41\n'
    printf 'frame 330: terminate\n'
  } >"$skip/second.events"
  for part in first second; do
    HOME="$skip/home" XDG_DATA_HOME="$skip/home/.local/share" "$work/Data/solvane" --frames 400 --fps 0 \
      --config "$skip/Startup.ini" --userdata "$skip/User.ini" --events "$skip/$part.events" --set scale=1 \
      --set native_scale=1 --set cloud_root="$skip/cloud" --trace "$skip/$part.trace" >"$skip/$part.out" 2>&1 \
      || fail "$part: exit code $?"
    grep -q -F '[UIML] ERROR' "$skip/$part.out" && fail "$part: a markup error was logged"
    grep -q 'LeakSanitizer' "$skip/$part.out" && fail "$part: a leak was reported"
    while IFS= read -r line; do
      fail "$part: logged: $line"
    done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$skip/$part.out")
  done
  t="$skip/first.trace"
  awk '
    /^input frame 55 kinds 8 / { play = NR }
    /^ui popup presented Popup_Skip_Tutorial$/ { if (play && !offered) offered = NR }
    /^input frame 80 kinds 8 / { skipped = NR }
    /^menus screen 4 opened: stack 2$/ { if (skipped && !selecting) selecting = NR }
    /^input frame 160 kinds 8 / { yes = NR }
    /^analytics clientevent_AnalyticsTutorialFullSkip$/ { ++skips; if (yes) reported = NR }
    /^coordinator play request / { ++requests }
    /^coordinator play request mode 1 online 0 players 1 heroes 1 option 4$/ { if (reported) asked = NR }
    /^coordinator play skin Skin_Hero_Zevrakin$/ { if (asked == NR - 1) skin = NR }
    /^coordinator flow 3 in-game$/ { if (skin) game = NR }
    END { exit !(play && offered && skipped && selecting && yes && reported && asked && skin && game \
                 && skips == 1 && requests == 1 && play < offered && offered < skipped && skipped < selecting \
                 && selecting < yes && yes < reported) }' "$t" \
    || fail "the full skip did not lead through the selection to the run: $(grep -e '^input frame \(55\|80\|160\) ' -e '^ui popup' -e '^menus screen' -e '^analytics clientevent' -e '^coordinator' "$t" | tr '\n' '|')"
  t="$skip/second.trace"
  expected='ui screen entered Save_Slots|menus screen 1 opened: stack 2|menus screen 0 opened: stack 1|'
  expected+='progression slot 1 saved: taken 1 to-cloud 1|progression slot 1 loaded: file 0 cloud 0 conflict 0|'
  expected+='ui screen left Save_Slots|'
  expected+='ui screen entered Save_Slots|menus screen 1 opened: stack 2|input frame 190|'
  expected+='ui popup presented Popup_Save_Reset_Confirm|input frame 220|ui popup dismissed Popup_Save_Reset_Confirm|'
  expected+='ui popup presented Popup_Save_Reset_Double_Confirm|input frame 250|'
  expected+='ui popup dismissed Popup_Save_Reset_Double_Confirm|progression slot 1 loaded: file 1 cloud 1 conflict 0|'
  expected+='input frame 289|menus back used: stack 1|ui screen left Save_Slots|'
  steps() {
    awk '/^ui screen entered Save_Slots$/ { on = 1 } on' "$t" | sed -e 's/ rev .*//' -e 's/^\(input frame [0-9]*\) .*/\1/' \
      | grep -e '^ui screen .* Save_Slots$' -e '^ui popup ' -e '^menus screen ' -e '^menus back ' -e '^progression ' \
        -e '^input frame \(190\|220\|250\|289\)$' | tr '\n' '|'
  }
  [ "$(steps)" = "$expected" ] || fail "the save slots' steps are \"$(steps)\""
  # The d-pad: up to slot 0's delete button and its slot button, right to
  # slots 1 and 2, left back to 1 and 0; each slot that takes the focus
  # (and then gives it up) scrolls: slot 0 to the start, the others as far
  # as the four slots overflow the view.
  focus="$(awk '/^input frame 190 / { exit } /^save slots focus on slot / { print substr($0, 26) }' "$t" | uniq | tr '\n' '|')"
  overflow="$(sed -n 's/^save slots focus on slot 1: scroll to \([0-9.]*\) of \1$/\1/p' "$t" | head -1)"
  [ -n "$overflow" ] && [ "$overflow" != "0.0" ] \
    && [ "$focus" = "0: scroll to 0.0 of $overflow|1: scroll to $overflow of $overflow|2: scroll to $overflow of $overflow|1: scroll to $overflow of $overflow|0: scroll to 0.0 of $overflow|" ] \
    || fail "the d-pad's focus scrolled \"$focus\""
  awk '
    /^input frame 121 / { opened = NR }
    /^save slots focus on slot / { if (!first) first = NR }
    END { exit !(opened && first && opened < first) }' "$t" || fail "the focus moved before the d-pad presses"
  saves="$skip/home/.local/share/com.kiv.solvane"
  [ ! -e "$saves/local.GameState0.json" ] || fail "slot 0's file is still there"
  [ -e "$saves/local.GameState1.json" ] || fail "slot 1's file is gone"
  if command -v sqlite3 >/dev/null; then
    database="$(find "$skip/cloud" -name cloud.sqlite | head -1)"
    [ -n "$database" ] && [ "$(sqlite3 "$database" "select name from records where name like 'GameState%'")" = "GameState1" ] \
      || fail "the cloud's save records are \"$(sqlite3 "$database" "select name from records where name like 'GameState%'" | tr '\n' ' ')\""
  fi
fi

scenario="the character selection by keys, pad and touch"
# The path of "the home screen's screens" into the character selection,
# which presents hero 0; the movement keys D, D and A step to heroes 1, 2
# and back to 1, a pad's d-pad right to 2, and a touch on the second card
# presents hero 1.
if [ -x "$work/Data/solvane" ]; then
  select="$work/selectkeys"
  mkdir -p "$select/home"
  printf '[Debug]\nstart_in_menu=1\n' >"$select/Startup.ini"
  : >"$select/User.ini"
  {
    printf 'frame 30: touch began 1 421 268\nframe 31: touch ended 1 421 268 1\n'
    printf 'frame 55: touch began 2 422 226\nframe 56: touch ended 2 422 226 1\n'
    printf 'frame 80: touch began 3 475 256\nframe 81: touch ended 3 475 256 1\n'
    printf 'frame 110: key down 7\nframe 111: key up 7\nframe 120: key down 7\nframe 121: key up 7\n'
    printf 'frame 130: key down 4\nframe 131: key up 4\n'
    printf 'frame 140: pad connect 1 "Xbox One" Microsoft\n'
    printf 'frame 150: pad press 1 dpadRight 1\nframe 151: pad press 1 dpadRight 0\n'
    printf 'frame 180: touch began 4 323 115\nframe 181: touch ended 4 323 115 1\n'
    printf 'frame 200: terminate\n'
  } >"$select/events.txt"
  HOME="$select/home" XDG_DATA_HOME="$select/home/.local/share" "$work/Data/solvane" --frames 400 --fps 0 \
    --config "$select/Startup.ini" --userdata "$select/User.ini" --events "$select/events.txt" --set scale=1 \
    --set native_scale=1 --trace "$select/run.trace" >"$select/run.out" 2>&1 || fail "exit code $?"
  t="$select/run.trace"
  grep -q -F '[UIML] ERROR' "$select/run.out" && fail "a markup error was logged"
  grep -q 'LeakSanitizer' "$select/run.out" && fail "a leak was reported"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$select/run.out")
  expect_line "$t" "menus screen 4 opened: stack 2"
  [ "$(awk '/^input frame (110|120|130|150|180) / { printf "input %d|", $3 } /^menus hero / { printf "hero %d|", $3 }' "$t")" \
    = "hero 0|input 110|hero 1|input 120|hero 2|input 130|hero 1|input 150|hero 2|input 180|hero 1|" ] \
    || fail "the heroes presented are \"$(grep -e '^menus hero ' "$t" | tr '\n' '|')\""
fi

scenario="kiosk mode refuses online play"
# With --kiosk the home screen shows no cloud-save notice; a tap on the
# online button raises "Popup_Kiosk_No_Multiplayer", which takes the pad's
# OK: the popup goes, and the press does not reach the button beneath.
if [ -x "$work/Data/solvane" ]; then
  kiosk="$work/kioskonline"
  mkdir -p "$kiosk/home"
  printf '[Debug]\nstart_in_menu=1\n' >"$kiosk/Startup.ini"
  : >"$kiosk/User.ini"
  {
    printf 'frame 20: pad connect 1 "Xbox One" Microsoft\n'
    printf 'frame 40: touch began 1 274 226\nframe 41: touch ended 1 274 226 1\n'
    printf 'frame 70: pad press 1 buttonA 1\nframe 71: pad press 1 buttonA 0\n'
    printf 'frame 100: terminate\n'
  } >"$kiosk/events.txt"
  HOME="$kiosk/home" XDG_DATA_HOME="$kiosk/home/.local/share" "$work/Data/solvane" --kiosk --frames 200 --fps 0 \
    --config "$kiosk/Startup.ini" --userdata "$kiosk/User.ini" --events "$kiosk/events.txt" --set scale=1 \
    --set native_scale=1 --trace "$kiosk/run.trace" >"$kiosk/run.out" 2>&1 || fail "exit code $?"
  t="$kiosk/run.trace"
  grep -q -F '[UIML] ERROR' "$kiosk/run.out" && fail "a markup error was logged"
  grep -q 'LeakSanitizer' "$kiosk/run.out" && fail "a leak was reported"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$kiosk/run.out")
  [ "$(awk '/^input frame (40|70) / { printf "input %d|", $3 } /^ui popup / { print; printf "|" }' "$t" | tr -d '\n')" \
    = "input 40|ui popup presented Popup_Kiosk_No_Multiplayer|input 70|ui popup dismissed Popup_Kiosk_No_Multiplayer|" ] \
    || fail "the popups are \"$(grep -e '^ui popup ' "$t" | tr '\n' '|')\""
fi

scenario="the online character selection busy"
# Against kivbackend over HTTPS, as a new user would: its PlayFab side checks
# the Game Center identity's signature (the player signed in, with the key
# that signs it), and its QoS beacon answers the pings. The splash signs in
# lightly and hands over to the menus; a tap on the online button asks for
# the data-sharing consent, whose first button agrees, and the full sign-in
# opens the lobby (request 6); "Create a match" opens the online character
# selection (request 5) on hero 0, and "Select" hands the hero to the
# matchmaking (a play request of mode 22 online, a matchmaking ticket that
# the backend never matches): the selection waits, busy. A tap on the third
# card then presents nothing. The frame of the busy selection matches its
# golden, drawn with one and with sixteen rasteriser threads (the save icon
# of the hand-off gone by then), and differs from the frame before "Select"
# only inside the waiting symbol's box. The trace names each screen request
# and popup, and no Error is logged.
if [ -x "$work/Data/solvane" ] && [ -x "$kivbackend" ]; then
  busy="$work/selectbusy"
  mkdir -p "$busy"
  # The Game Center players' signing key, which the PlayFab side checks.
  if ! { openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$busy/gc.pem" >/dev/null 2>&1 &&
         openssl pkey -in "$busy/gc.pem" -pubout -out "$busy/gc.pub" >/dev/null 2>&1; }; then
    fail "openssl could not make the signing key"
  else
    # The taps in the view's points: the online button, the consent's first
    # button, "Create a match", "Select", the third card. The sign-in between
    # the consent and the lobby waits on the backend's answers, so the lobby
    # has most of 840 frames to come.
    {
      printf 'frame 500: touch began 1 274 226\nframe 501: touch ended 1 274 226 1\n'
      printf 'frame 560: touch began 2 371 253\nframe 561: touch ended 2 371 253 1\n'
      printf 'frame 1400: touch began 3 422 70\nframe 1401: touch ended 3 422 70 1\n'
      printf 'frame 1460: touch began 4 407 278\nframe 1461: touch ended 4 407 278 1\n'
      printf 'frame 1500: touch began 5 389 115\nframe 1501: touch ended 5 389 115 1\n'
      printf 'frame 1640: terminate\n'
    } >"$busy/events.txt"
    for threads in 1 16; do
      run_dir="$busy/$threads"
      mkdir -p "$run_dir/home"
      : >"$run_dir/User.ini"
      if ! start_online_backend "$kivbackend" "$run_dir" "$busy/gc.pub"; then
        fail "$threads threads: the backend did not start: $(tr '\n' '|' <"$run_dir/backend.out")"
        continue
      fi
      HOME="$run_dir/home" XDG_DATA_HOME="$run_dir/home/.local/share" KIV_CA_FILE="$cert" \
      LP_NUM_THREADS=$threads "$work/Data/solvane" --frames 1700 --fps 0 --config "$run_dir/Startup.ini" \
        --userdata "$run_dir/User.ini" --events "$busy/events.txt" --set scale=1 --set native_scale=1 \
        --set gc_state=signed-in --set gc_player=P1 --set gc_alias=Ada --set gc_key="$busy/gc.pem" \
        --set gc_public_key_url="$key_url" --set metal_capture_frames=1458,1620 --set metal_capture_dir="$run_dir" \
        --trace "$run_dir/run.trace" >"$run_dir/run.out" 2>&1 || fail "$threads threads: exit code $?"
      kill "$server" 2>/dev/null
      wait "$server" 2>/dev/null
      t="$run_dir/run.trace"
      grep -q -F '[UIML] ERROR' "$run_dir/run.out" && fail "$threads threads: a markup error was logged"
      grep -q 'LeakSanitizer' "$run_dir/run.out" && fail "$threads threads: a leak was reported"
      while IFS= read -r line; do
        fail "$threads threads: logged: $line"
      done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$run_dir/run.out")
      expected='ui screen entered Home_Screen|ui popup presented (unnamed)|ui popup dismissed (unnamed)|'
      expected+='ui screen entered Multiplayer|menus navigation pushed: stack 2|menus screen 6 opened: stack 2|'
      expected+='menus hero 0 presented|ui screen entered Select_Character|menus navigation pushed: stack 3|'
      expected+='menus screen 5 opened: stack 3|'
      [ "$(grep -e '^menus ' -e '^ui ' "$t" | tr '\n' '|')" = "$expected" ] \
        || fail "$threads threads: the menus' lines are \"$(grep -e '^menus ' -e '^ui ' "$t" | tr '\n' '|')\""
      # Each step follows its input, the lobby comes before its tap and the
      # selection opens before "Select".
      awk '
        /^input frame 501 / { online = NR }
        /^ui popup presented \(unnamed\)$/ { asked = NR }
        /^input frame 561 / { agreed = NR }
        /^session full sign-in starts$/ { signing = NR }
        /^session full sign-in finished, state 2$/ { signed = NR }
        /^menus screen 6 opened: stack 2$/ { lobby = NR }
        /^input frame 1401 / { create = NR }
        /^menus screen 5 opened: stack 3$/ { selection = NR }
        /^input frame 1461 / { select = NR }
        /^coordinator play request mode 22 online 1 players 1 heroes 1 option 2$/ { requested = NR }
        END { exit !(online && asked && agreed && signing && signed && lobby && create && selection && select \
                     && requested && online < asked && asked < agreed && agreed < signing && signing < signed \
                     && signed < lobby && lobby < create && create < selection && selection < select \
                     && select < requested) }' "$t" \
        || fail "$threads threads: the way to the busy selection: $(grep -e '^input frame \(501\|561\|1401\|1461\) ' -e '^session full' -e '^menus screen' -e '^coordinator play' "$t" | tr '\n' '|')"
      [ "$(grep -c '^coordinator play request ' "$t")" -eq 1 ] || fail "$threads threads: not one play request"
      # The online entry's states, each in turn to the lobby: the sockets
      # ready (no state 1), the connectivity test and its answer, signed in
      # to Game Center (no state 5), the consent asked, the platform
      # session started and answered, the identity, the pings, done and
      # back to idle.
      states=$(sed -n 's/^online entry state //p' "$t" | tr '\n' ' ')
      [ "$states" = "2 3 4 6 7 8 9 10 11 0 " ] || fail "$threads threads: the online entry's states are \"$states\""
      grep -q '^coordinator flow 3 ' "$t" && fail "$threads threads: a run started"
      grep -q '^analytics recoverable_error ' "$t" \
        && fail "$threads threads: an error was reported: $(grep '^analytics recoverable_error ' "$t" | tr '\n' '|')"
      grep -q '"method":"POST","path":"/multiplayer/0/matchmaking-ticket",.*"status":200' "$run_dir/backend.out" \
        || fail "$threads threads: the hero was not handed to the matchmaking"
      # The waiting symbol's box: 300 x 40 at the middle of the selection's
      # 1400 x 780 root, on the stage at (374, 189).
      before="$run_dir/frame-001458.png"
      frame="$run_dir/frame-001620.png"
      if [ ! -f "$before" ] || [ ! -f "$frame" ]; then
        fail "$threads threads: the display wrote no frame 1458 or 1620"
      elif [ -n "$imagegolden" ]; then
        "$imagegolden" "$frame" solvane/select-character-busy \
          || fail "$threads threads: the busy selection's frame differs from the golden"
        "$imagegolden" --differs-within "$before" "$frame" 374 189 96 13 \
          || fail "$threads threads: the busy selection differs from the one before \"Select\" elsewhere than the waiting symbol, or not there"
      fi
    done
    if [ -f "$busy/1/frame-001620.png" ] && [ -f "$busy/16/frame-001620.png" ]; then
      cmp -s "$busy/1/frame-001620.png" "$busy/16/frame-001620.png" \
        || fail "the two runs drew different busy selections"
    fi
  fi
fi

scenario="the lobby's find-run and PIN join, and a join-match link"
# Against kivbackend as in the busy selection's run: a tap on the online
# button goes through the online entry's states to the lobby; "Find a run"
# opens the find-run popup, which makes a matchmaking ticket and counts the
# seconds until Escape closes it and deletes the ticket on the backend.
# "Join a match" opens the PIN popup; the typed "ab12cd" is submitted as
# "AB12CD", which the backend is asked for, and its scripted answer (a
# session of three players with crossplay, whose resource locks answer
# too) opens the online character selection to join (play mode 3). A
# second run opens a join-match link with a fresh timestamp instead of the
# tap: the home screen takes the join, the entry runs to the lobby, which
# asks for the link's PIN (origin 2, a deep link) and opens the selection
# alike. No Error is logged.
if [ -x "$work/Data/solvane" ] && [ -x "$kivbackend" ]; then
  lobby="$work/lobbyjoin"
  mkdir -p "$lobby"
  if ! { openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$lobby/gc.pem" >/dev/null 2>&1 &&
         openssl pkey -in "$lobby/gc.pem" -pubout -out "$lobby/gc.pub" >/dev/null 2>&1; }; then
    fail "openssl could not make the signing key"
  else
    # The backend's answer for the PIN (the state's JSON text in the body's
    # JSON text in the script's).
    cat >"$lobby/faults.json" <<'FAULTS'
{"/multiplayer/0/game-sessions/pin/AB12CD": {"status": 200, "body": "{\"id\":\"gs-7\",\"gameId\":\"solvane\",\"gameMode\":\"*GameMode_Rogue_ChapterLoader*\",\"host\":\"127.0.0.1\",\"port\":7777,\"state\":\"[{\\\"HeroSymbol\\\":1,\\\"PlayerAlias\\\":\\\"Bo\\\"},{\\\"HeroSymbol\\\":2,\\\"PlayerAlias\\\":\\\"Cy\\\"},{\\\"HeroSymbol\\\":3,\\\"PlayerAlias\\\":\\\"Di\\\"}]\",\"shortExternalId\":\"AB12CD\",\"queueName\":\"solvane\",\"externalId\":\"ext-7\",\"matchingAttributes\":{\"xPlayEnabled\":true,\"provider\":\"playfab\"}}"},
 "/multiplayer/0/game-sessions/gs-7/resource-lock": {"status": 200, "body": "{\"lockedResourceIds\":[]}"}}
FAULTS
    # The taps in the view's points: the online button, the consent's first
    # button, "Find a run", Escape, "Join a match", then the PIN's text.
    {
      printf 'frame 500: touch began 1 274 226\nframe 501: touch ended 1 274 226 1\n'
      printf 'frame 560: touch began 2 371 253\nframe 561: touch ended 2 371 253 1\n'
      printf 'frame 1400: touch began 3 422 160\nframe 1401: touch ended 3 422 160 1\n'
      printf 'frame 1700: key down 41\nframe 1701: key up 41\n'
      printf 'frame 1760: touch began 4 422 207\nframe 1761: touch ended 4 422 207 1\n'
      printf 'frame 1800: text begin\nframe 1810: text type "ab12cd"\n'
      printf 'frame 2000: terminate\n'
    } >"$lobby/tap.events"
    {
      printf 'frame 500: open-url solvane://dropin/?matchPIN=AB12CD&timestamp=%s\n' "$(date +%s)"
      printf 'frame 560: touch began 2 371 253\nframe 561: touch ended 2 371 253 1\n'
      printf 'frame 1600: terminate\n'
    } >"$lobby/link.events"
    for round in tap link; do
      run_dir="$lobby/$round"
      mkdir -p "$run_dir/home"
      : >"$run_dir/User.ini"
      if ! start_online_backend "$kivbackend" "$run_dir" "$lobby/gc.pub" --fault-script "$lobby/faults.json"; then
        fail "$round: the backend did not start: $(tr '\n' '|' <"$run_dir/backend.out")"
        continue
      fi
      HOME="$run_dir/home" XDG_DATA_HOME="$run_dir/home/.local/share" KIV_CA_FILE="$cert" "$work/Data/solvane" \
        --frames 2100 --fps 0 --config "$run_dir/Startup.ini" --userdata "$run_dir/User.ini" \
        --events "$lobby/$round.events" --set scale=1 --set native_scale=1 --set gc_state=signed-in \
        --set gc_player=P1 --set gc_alias=Ada --set gc_key="$lobby/gc.pem" --set gc_public_key_url="$key_url" \
        --trace "$run_dir/run.trace" >"$run_dir/run.out" 2>&1 || fail "$round: exit code $?"
      kill "$server" 2>/dev/null
      wait "$server" 2>/dev/null
      grep -q -F '[UIML] ERROR' "$run_dir/run.out" && fail "$round: a markup error was logged"
      grep -q 'LeakSanitizer' "$run_dir/run.out" && fail "$round: a leak was reported"
      while IFS= read -r line; do
        fail "$round: logged: $line"
      done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$run_dir/run.out")
      states=$(sed -n 's/^online entry state //p' "$run_dir/run.trace" | tr '\n' ' ')
      [ "$states" = "2 3 4 6 7 8 9 10 11 0 " ] || fail "$round: the online entry's states are \"$states\""
      grep -q '"method":"GET","path":"/multiplayer/0/game-sessions/pin/AB12CD",.*"status":200' "$run_dir/backend.out" \
        || fail "$round: the backend was not asked for the PIN"
    done
    # The steps from the lobby on: the find-run popup counting from 0, its
    # ticket deleted by Escape, the PIN popup and the join.
    t="$lobby/tap/run.trace"
    steps=$(awk '/^menus screen 6 opened/ { on = 1 }
                 on && (/^input frame (1401|1701|1761) / || /^ui popup / || /^ui screen / || /^lobby / ||
                        /^online selection/ || /^menus screen /) {
                   if (/^input /) printf "input %d|", $3
                   else if (/^lobby find-run counter /) { if (!counted++) printf "%s|", $0 }
                   else printf "%s|", $0 }' "$t")
    expected='menus screen 6 opened: stack 2|input 1401|lobby find-run counter 0|'
    expected+='ui screen entered MultiplayerFindRunPopup|ui popup presented (unnamed)|ui popup dismissed (unnamed)|'
    expected+='input 1701|ui screen left MultiplayerFindRunPopup|input 1761|ui screen entered MultiplayerPINPopup|'
    expected+='ui popup presented (unnamed)|lobby match info requested for PIN AB12CD, origin 3|'
    expected+='ui popup dismissed (unnamed)|'
    # The test server's answer comes on the wall clock to an unpaced run:
    # the PIN popup's leaving falls before or after the selection's opening.
    rest=${steps#"$expected"}
    [ "$rest" != "$steps" ] || fail "the lobby's steps are \"$steps\""
    opening='ui screen entered Select_Character|online selection, play mode 3, resume 0|menus screen 5 opened: stack 3|'
    left='ui screen left MultiplayerPINPopup|'
    [ "$rest" = "$left$opening" ] || [ "$rest" = "$opening$left" ] ||
      fail "after the PIN's request the lobby's steps are \"$rest\""
    # The counter went on, a second a step, while the popup was open.
    counts=$(sed -n 's/^lobby find-run counter //p' "$t" | tr '\n' ' ')
    case "$counts" in
      "0 1 2 3 "*) ;;
      *) fail "the find-run popup counted \"$counts\"" ;;
    esac
    b="$lobby/tap/backend.out"
    grep -q '"method":"POST","path":"/multiplayer/0/matchmaking-ticket",.*"status":200' "$b" || fail "no ticket was made"
    grep -q '"method":"DELETE","path":"/multiplayer/0/matchmaking-ticket/[^"]*",.*"status":200' "$b" \
      || fail "the ticket was not deleted"
    t="$lobby/link/run.trace"
    steps=$(grep -e '^home join ' -e '^menus screen ' -e '^lobby ' -e '^online selection' "$t" | tr '\n' '|')
    # The link's request brings the home screen back first.
    expected='menus screen 0 opened: stack 1|home join of PIN AB12CD from a deep link under way|'
    expected+='menus screen 6 opened: stack 2|'
    expected+='lobby match info requested for PIN AB12CD, origin 2|online selection, play mode 3, resume 0|'
    expected+='menus screen 5 opened: stack 3|'
    [ "$steps" = "$expected" ] || fail "the link's steps are \"$steps\""
  fi
fi

scenario="the side hub's Docks challenge and the arena's player details"
# Started in the side hub (Startup.ini [Debug] game_mode) with a fresh save
# and a pad: D and then S walk the hero from its spawn (-2, 2) into the
# Docks portal's volume at (9, 5), whose button buff the hero then bears;
# the pad's left bumper presses the shown Docks button, which pushes the
# arena options and pauses; a tap on the first card (Dockside Scuffle)
# sends the challenge (231) before the biome request (232), which starts
# the Docks' portal logic and closes the options; the portal takes the
# hero into the Docks arena. There the pad's options button (the run-details
# key) opens the player details over the HUD with the pause, and B closes
# them again. Each push, pop and analytics screen event is in the trace.
if [ -x "$work/Data/solvane" ]; then
  hub="$work/sidehub"
  mkdir -p "$hub/home"
  printf '[Debug]\ngame_mode=*GameMode_SubLair_Base*\n' >"$hub/Startup.ini"
  : >"$hub/User.ini"
  {
    printf 'frame 10: pad connect 1 "Xbox One" Microsoft\n'
    printf 'frame 30: key down 7\nframe 174: key up 7\n'
    printf 'frame 174: key down 22\nframe 204: key up 22\n'
    printf 'frame 240: pad press 1 leftShoulder 1\nframe 241: pad press 1 leftShoulder 0\n'
    printf 'frame 280: touch began 1 148 85\nframe 281: touch ended 1 148 85 1\n'
    printf 'frame 420: pad press 1 buttonOptions 1\nframe 421: pad press 1 buttonOptions 0\n'
    printf 'frame 480: pad press 1 buttonB 1\nframe 481: pad press 1 buttonB 0\n'
    printf 'frame 540: terminate\n'
  } >"$hub/events.txt"
  HOME="$hub/home" XDG_DATA_HOME="$hub/home/.local/share" "$work/Data/solvane" --frames 600 --fps 0 \
    --config "$hub/Startup.ini" --userdata "$hub/User.ini" --events "$hub/events.txt" --set scale=1 \
    --set native_scale=1 --trace "$hub/run.trace" >"$hub/run.out" 2>&1 || fail "exit code $?"
  t="$hub/run.trace"
  grep -q -F '[UIML] ERROR' "$hub/run.out" && fail "a markup error was logged"
  grep -q 'LeakSanitizer' "$hub/run.out" && fail "a leak was reported"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$hub/run.out")
  expected='ui screen entered Home_Screen|ui screen left Home_Screen|'
  # The in-game view's screens come and go with it: the run details, the
  # rewards and the store screens, each made with the view.
  expected+='ui screen entered Run_Details|ui screen entered Rewards|ui screen entered Store|'
  expected+='ui screen entered Run_Details|ui screen entered Hud|'
  expected+='in-game screens 1 play menu closed|in-game match set up local in *GameMode_SubLair_Base*|'
  expected+='in-game screens 2 play menu closed|menu pause on|'
  expected+='action 231 ActionSelectArenaChallenge challenge 25ce2a97|level logic Arena_SubLair_Portal_Docks_To_Run|'
  expected+='action 232 ActionRequestArenaBiome biome 1|in-game screens 1 play menu closed|menu pause off|'
  expected+='in-game screens 0 play menu closed|ui screen left Hud|ui screen left Run_Details|'
  expected+='ui screen left Store|ui screen left Rewards|ui screen left Run_Details|'
  expected+='in-game match set up local in *GameMode_Rogue_Zorva_Thin_Place*|'
  expected+='ui screen entered Run_Details|ui screen entered Rewards|ui screen entered Store|'
  expected+='ui screen entered Run_Details|ui screen entered Hud|'
  expected+='in-game screens 1 play menu closed|'
  expected+='ui screen entered Run_Details|in-game screens 2 play menu closed|menu pause on|'
  expected+='in-game screens 1 play menu closed|menu pause off|ui screen left Run_Details|'
  lines() {
    grep -e '^ui ' -e '^in-game screens ' -e '^menu pause ' -e '^action 23[12] ' \
      -e '^level logic Arena_SubLair_Portal_' -e '^in-game match set up ' "$t" | tr '\n' '|'
  }
  [ "$(lines)" = "$expected" ] || fail "the hub's and the arena's lines are \"$(lines)\""
  # Each step follows its input (a pad's press is heard in the frame
  # before its own input line), the Docks button only once the hero bears
  # its buff.
  awk '
    /^player hero buttons .*Buff_Rogue_Arena_Biome_Docks_ShowButton_Host/ { if (!docks) docks = NR }
    /^input frame 239 / { bumper = NR }
    /^in-game screens 2 / { if (!options) options = NR; else if (!details) details = NR }
    /^input frame 281 / { tap = NR }
    /^action 231 / { selected = NR }
    /^action 232 / { requested = NR }
    /^in-game match set up local in \*GameMode_Rogue_Zorva_Thin_Place\*$/ { arena = NR }
    /^input frame 419 / { key = NR }
    /^input frame 479 / { back = NR }
    /^ui screen left Run_Details$/ { closed = NR }
    END { exit !(docks && bumper && options && tap && selected && requested && arena && key && details && back \
                 && closed && docks < bumper && bumper < options && options < tap && tap < selected \
                 && selected < requested && requested < arena && arena < key && key < details && details < back \
                 && back < closed) }' "$t" \
    || fail "the hub's and the arena's steps did not follow their inputs"
fi

scenario="the arena's player details paging a saved run's fourteen powers"
# The same way into the Docks arena as above, from a save whose run is
# under way: Zevrakin (214338343) holds fourteen shipped astral powers that
# the details list by page (each a buff and its reward, by the FNV-1a of
# their names): none holds a primary, special, tool or dash place, which
# the details show apart and of which a hero holds one each. His hero
# takes them back in the side hub and keeps them into the arena, beside
# his two partner powers, which his lifetime buff gives him and the
# details list with them (the oldest two). The options button opens the
# player details on the first page of twelve, newest first; a tap on the
# powers' right arrow shows the second page (the last four), and a tap on
# the left arrow, where it stood before (a short page moves neither
# arrow), the first page again; B closes the details.
if [ -x "$work/Data/solvane" ]; then
  paged="$work/pagedhub"
  mkdir -p "$paged/home/.local/share/com.kiv.solvane"
  printf '[Debug]\ngame_mode=*GameMode_SubLair_Base*\n' >"$paged/Startup.ini"
  : >"$paged/User.ini"
  enhancements=""
  while read -r buff reward; do
    enhancements+="${enhancements:+,}{\"version\":1,\"buff_symbol\":$buff,\"enhancement_symbol\":$reward,\"level\":1,\"aux\":0}"
  done <<'EOF2'
347186936 -980699416
1351481338 2098847814
-1911145177 -1540425995
-14461045 -318438899
-1752657340 -2070149480
-523953124 2075767436
1646991356 1807861276
-2097731964 -974984756
-1936580441 -205960451
1845016249 1177573151
1747718790 -1423399846
1777325037 -1745954201
-1468644612 474990216
-1189980455 -1806674265
EOF2
  printf '%s' '{"version":2,"fullVersion":1,"player_id":"","handle":"","rev":"00000000-0000-4000-8000-000000000401",'\
'"device":"vm","installation":"00000000-0000-4000-8000-000000000402","timestamp":1798966016.0,'\
'"state":{"version":1,"level":{"version":4,"current_chapter":1,"current_room_sequence_index":0},'\
'"run":{"version":1,"hero":214338343,"player_health":1000.0,"player_max_health":1000.0,'\
"\"enhancements\":[$enhancements]},"\
'"lifetime":{"version":3,"ftue":0,"stats":{"version":1},"upgrades":[]},"guests":[],"coop":[]}}' \
    >"$paged/home/.local/share/com.kiv.solvane/local.GameState0.json"
  {
    printf 'frame 10: pad connect 1 "Xbox One" Microsoft\n'
    printf 'frame 30: key down 7\nframe 174: key up 7\n'
    printf 'frame 174: key down 22\nframe 204: key up 22\n'
    printf 'frame 240: pad press 1 leftShoulder 1\nframe 241: pad press 1 leftShoulder 0\n'
    printf 'frame 280: touch began 1 148 85\nframe 281: touch ended 1 148 85 1\n'
    printf 'frame 420: pad press 1 buttonOptions 1\nframe 421: pad press 1 buttonOptions 0\n'
    printf 'frame 440: touch began 2 831 79\nframe 441: touch ended 2 831 79 1\n'
    printf 'frame 460: touch began 3 306 81\nframe 461: touch ended 3 306 81 1\n'
    printf 'frame 480: pad press 1 buttonB 1\nframe 481: pad press 1 buttonB 0\n'
    printf 'frame 540: terminate\n'
  } >"$paged/events.txt"
  HOME="$paged/home" XDG_DATA_HOME="$paged/home/.local/share" "$work/Data/solvane" --frames 600 --fps 0 \
    --config "$paged/Startup.ini" --userdata "$paged/User.ini" --events "$paged/events.txt" --set scale=1 \
    --set native_scale=1 --trace "$paged/run.trace" >"$paged/run.out" 2>&1 || fail "exit code $?"
  t="$paged/run.trace"
  grep -q -F '[UIML] ERROR' "$paged/run.out" && fail "a markup error was logged"
  grep -q 'LeakSanitizer' "$paged/run.out" && fail "a leak was reported"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$paged/run.out")
  expect_line "$t" "in-game match set up local in *GameMode_Rogue_Zorva_Thin_Place*"
  first='run details powers page of 12: Buff_Astral_021_EternalDarkness .. Buff_Astral_007_GiftOfTheDreamer'
  last='run details powers page of 4: Buff_Astral_006_Daydreamer .. Buff_BroPower_Zevrakin_001'
  expected="ui screen entered Run_Details|$first|in-game screens 2 play menu closed|menu pause on|"
  expected+="$last|$first|in-game screens 1 play menu closed|menu pause off|ui screen left Run_Details|"
  # The arena's lines from the options button on.
  details() {
    awk '/^input frame 419 / { on = 1 } on' "$t" \
      | grep -e '^ui ' -e '^in-game screens ' -e '^menu pause ' -e '^run details powers page ' | tr '\n' '|'
  }
  [ "$(details)" = "$expected" ] || fail "the player details' lines are \"$(details)\""
  # The second page follows the right arrow's tap, the first page again the
  # left arrow's, and the close the pad's B.
  awk -v first="$first" -v last="$last" '
    /^input frame 419 / { key = NR }
    /^input frame 441 / { tap = NR }
    $0 == last { page = NR }
    /^input frame 461 / { tapBack = NR }
    $0 == first { if (tapBack) again = NR }
    /^input frame 479 / { back = NR }
    /^ui screen left Run_Details$/ { if (key) closed = NR }
    END { exit !(key && tap && page && tapBack && again && back && closed && key < tap && tap < page \
                 && page < tapBack && tapBack < again && again < back && back < closed) }' "$t" \
    || fail "the pages did not follow their taps"
fi

scenario="the lair's combat station by tap and pad, and its currency information"
# A saved profile with 300 dragon coins and no tutorial under way, a pad:
# from his spot (-2, 2) the hero walks left and down the screen to the
# combat station (-9, 14), and the left shoulder presses its button, which
# opens the station over the HUD with the pause (the first tab, Health
# selected). The right shoulder steps to the second and the third tab, a
# tap on the second tab (its middle at scale 1) chooses it again; a left
# step of the d-pad from the left column goes past the grid's edge to the
# first tab's right column (Slice of Life), a right step from there on to
# the second tab's left column (Swiftness), a right step inside the row
# selects Dash Charge, and A buys it (100 of the 300). A tap on the
# console bar's left prompt opens the currency information popup, B
# closes it, and B again leaves the station, the pause with it. Each push,
# pop, tab, selection, purchase, popup and analytics screen event is in the
# trace, after the input that made it.
if [ -x "$work/Data/solvane" ]; then
  lair="$work/stationrun"
  mkdir -p "$lair/home/.local/share/com.kiv.solvane"
  printf '%s' '{"version":2,"fullVersion":1,"player_id":"","handle":"","rev":"00000000-0000-4000-8000-000000000301",'\
'"device":"vm","installation":"00000000-0000-4000-8000-000000000302","timestamp":1798966016.0,'\
'"state":{"version":1,"lifetime":{"version":3,"ftue":0,"stats":{"version":1,'\
'"dark_coins":{"value":300.0,"values":[{"key":0,"value":300.0}]}},"upgrades":[]},"guests":[],"coop":[]}}' \
    >"$lair/home/.local/share/com.kiv.solvane/local.GameState0.json"
  {
    printf 'frame 100: pad connect 1 "Xbox One" Microsoft\n'
    printf 'frame 400: pad stick 1 left -1 0\nframe 469: pad stick 1 left 0 -1\nframe 582: pad stick 1 left 0 0\n'
    for press in "600 leftShoulder" "640 rightShoulder" "680 rightShoulder"; do
      read -r at button <<<"$press"
      printf 'frame %d: pad press 1 %s 1\nframe %d: pad press 1 %s 0\n' "$at" "$button" $((at + 2)) "$button"
    done
    printf 'frame 720: touch began 1 150 64\nframe 721: touch ended 1 150 64 1\n'
    for press in "760 dpadLeft" "800 dpadRight" "840 dpadRight" "880 buttonA"; do
      read -r at button <<<"$press"
      printf 'frame %d: pad press 1 %s 1\nframe %d: pad press 1 %s 0\n' "$at" "$button" $((at + 2)) "$button"
    done
    printf 'frame 920: touch began 2 64 351\nframe 921: touch ended 2 64 351 1\n'
    for press in "960 buttonB" "1000 buttonB"; do
      read -r at button <<<"$press"
      printf 'frame %d: pad press 1 %s 1\nframe %d: pad press 1 %s 0\n' "$at" "$button" $((at + 2)) "$button"
    done
  } >"$lair/events.txt"
  HOME="$lair/home" XDG_DATA_HOME="$lair/home/.local/share" "$work/Data/solvane" --frames 1040 --fps 0 \
    --events "$lair/events.txt" --set scale=1 --set native_scale=1 --trace "$lair/run.trace" >"$lair/run.out" 2>&1 \
    || fail "exit code $?"
  t="$lair/run.trace"
  grep -q -F '[UIML] ERROR' "$lair/run.out" && fail "a markup error was logged"
  grep -q 'LeakSanitizer' "$lair/run.out" && fail "a leak was reported"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$lair/run.out" | grep -v -e "Error: 'Record not found'")
  upgrade='*PermaUpgrade_Combat_'
  expected='ui screen entered Home_Screen|ui screen left Home_Screen|'
  expected+='ui screen entered Run_Details|ui screen entered Rewards|ui screen entered Store|'
  expected+='ui screen entered Run_Details|ui screen entered Hud|in-game screens 1 play menu closed|'
  expected+='in-game match set up local in *GameMode_Rogue_ChapterLoader*|'
  expected+='in-game match set up local in *GameMode_HomeLair_0*|'
  expected+="ui screen entered Upgrade_Station|upgrade station amount 300, 16 upgrades, selected ${upgrade}001_Health* level 0 cost 100|"
  expected+='in-game screens 2 play menu closed|menu pause on|'
  expected+="upgrade station tab 1 category 1 page 0, selected ${upgrade}007_Swiftness*|"
  expected+="upgrade station tab 2 category 2 page 0, selected ${upgrade}009_AttackDamage*|"
  expected+="upgrade station tab 1 category 1 page 0, selected ${upgrade}007_Swiftness*|"
  expected+="upgrade station tab 0 category 0 page 0, selected ${upgrade}003_SliceOfLife*|"
  expected+="upgrade station tab 1 category 1 page 0, selected ${upgrade}007_Swiftness*|"
  expected+="upgrade station selected ${upgrade}008_DashCharge* level 0 cost 100|"
  expected+="upgrade station amount 200, 16 upgrades, selected ${upgrade}008_DashCharge* level 1 cost 250|"
  expected+='action 211 ActionPermaUpgradePurchased hero upgrade 999bcdf5 level 1|'
  expected+='action 207 ActionClaimReward hero claim 8 values 14 -1717842443 0|'
  expected+='ui popup presented (unnamed)|ui popup dismissed (unnamed)|'
  expected+='in-game screens 1 play menu closed|menu pause off|ui screen left Upgrade_Station|'
  lines() {
    grep -e '^ui ' -e '^in-game screens ' -e '^menu pause ' -e '^upgrade station ' -e '^action 20[0-9] ' \
      -e '^action 211 ' -e '^in-game match set up ' "$t" | tr '\n' '|'
  }
  [ "$(lines)" = "$expected" ] || fail "the station's lines are \"$(lines)\""
  # Each step follows its input (a pad's press is heard in the frame before
  # its own input line, a touch in its own) and comes before the next.
  awk '
    /^input frame (639|679|720|759|799|839|879|920|959|999) / { input[++inputs] = NR }
    /^upgrade station (tab|selected|amount 200)/ || /^ui popup / || /^ui screen left Upgrade_Station$/ { step[++steps] = NR }
    END {
      if (inputs != 10 || steps != 10) exit 1
      for (i = 1; i <= 10; ++i) {
        if (step[i] < input[i]) exit 1
        if (i < 10 && step[i] > input[i + 1]) exit 1
      }
    }' "$t" || fail "the station's steps did not follow their inputs"
fi

scenario="the lair's artifact cabinet by pad: a level, an equip and the currency information"
# A saved profile with 300 dreamer coins that owns the Manhole Cover at
# level 1, no tutorial under way, a pad: from his spot the hero walks left
# and down to the artifact cabinet, within its reach at (-3, 13.3), and the
# left shoulder presses its button (the lair gives its heroes station
# level 1, which the cabinet asks for), which opens the artifacts screen
# over the HUD with the pause, the owned artifact selected. The console
# bar's prompts answer their pad buttons: Y (the top prompt) levels it (10
# of the 300) as the side panel's buy button would, A (the OK prompt)
# equips it, X (the left prompt) opens the currency information popup, B
# closes the popup and B again the screen, the pause with it. Each push,
# pop, step, popup, action and analytics screen event is in the trace,
# after the input that made it.
if [ -x "$work/Data/solvane" ]; then
  cabinet="$work/cabinetrun"
  mkdir -p "$cabinet/home/.local/share/com.kiv.solvane"
  printf '%s' '{"version":2,"fullVersion":1,"player_id":"","handle":"","rev":"00000000-0000-4000-8000-000000000401",'\
'"device":"vm","installation":"00000000-0000-4000-8000-000000000402","timestamp":1798966016.0,'\
'"state":{"version":1,"lifetime":{"version":3,"ftue":0,"stats":{"version":1,'\
'"light_coins":{"value":300.0,"values":[{"key":0,"value":300.0}]}},"upgrades":[],'\
'"artifact_inventory":{"version":1,"artifact_symbols":[-1890023709],"artifact_levels":[1]}},"guests":[],"coop":[]}}' \
    >"$cabinet/home/.local/share/com.kiv.solvane/local.GameState0.json"
  {
    printf 'frame 100: pad connect 1 "Xbox One" Microsoft\n'
    printf 'frame 400: pad stick 1 left -1 0\nframe 410: pad stick 1 left 0 -1\nframe 523: pad stick 1 left 0 0\n'
    for press in "600 leftShoulder" "660 buttonY" "720 buttonA" "780 buttonX" "840 buttonB" "900 buttonB"; do
      read -r at button <<<"$press"
      printf 'frame %d: pad press 1 %s 1\nframe %d: pad press 1 %s 0\n' "$at" "$button" $((at + 2)) "$button"
    done
  } >"$cabinet/events.txt"
  HOME="$cabinet/home" XDG_DATA_HOME="$cabinet/home/.local/share" "$work/Data/solvane" --frames 960 --fps 0 \
    --events "$cabinet/events.txt" --set scale=1 --set native_scale=1 --trace "$cabinet/run.trace" \
    >"$cabinet/run.out" 2>&1 || fail "exit code $?"
  t="$cabinet/run.trace"
  grep -q -F '[UIML] ERROR' "$cabinet/run.out" && fail "a markup error was logged"
  grep -q 'LeakSanitizer' "$cabinet/run.out" && fail "a leak was reported"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$cabinet/run.out" | grep -v -e "Error: 'Record not found'")
  artifact='*PermaUpgrade_Artifact_001_ManholeCover*'
  expected='ui screen entered Home_Screen|ui screen left Home_Screen|'
  expected+='ui screen entered Run_Details|ui screen entered Rewards|ui screen entered Store|'
  expected+='ui screen entered Run_Details|ui screen entered Hud|in-game screens 1 play menu closed|'
  expected+='in-game match set up local in *GameMode_Rogue_ChapterLoader*|'
  expected+='in-game match set up local in *GameMode_HomeLair_0*|'
  expected+="ui screen entered Artifacts|artifacts amount 300, 31 artifacts, selected $artifact level 1 cost 10|"
  expected+='in-game screens 2 play menu closed|menu pause on|'
  expected+="artifacts amount 290, 31 artifacts, selected $artifact level 2 cost 20|"
  expected+="artifacts level up $artifact level 2|"
  expected+='action 212 ActionArtifactPurchased hero artifact 8f5886e3 level 2|'
  expected+='action 207 ActionClaimReward hero claim 15 values 15 -1890023709 1|'
  expected+="artifacts equip $artifact level 2|"
  expected+="artifacts amount 290, 31 artifacts, selected $artifact level 2 cost 20|"
  expected+="artifacts chosen $artifact equipped yes|"
  expected+='action 214 ActionChosenArtifact hero artifact 8f5886e3|'
  expected+='action 213 ActionChooseArtifact hero artifact 8f5886e3 aux 0|'
  expected+='ui popup presented (unnamed)|ui popup dismissed (unnamed)|'
  expected+='in-game screens 1 play menu closed|menu pause off|ui screen left Artifacts|'
  lines() {
    grep -e '^ui ' -e '^in-game screens ' -e '^menu pause ' -e '^artifacts ' -e '^action 20[0-9] ' \
      -e '^action 21[1-4] ' -e '^in-game match set up ' "$t" | tr '\n' '|'
  }
  [ "$(lines)" = "$expected" ] || fail "the cabinet's lines are \"$(lines)\""
  # Each step follows its input (a pad's press is heard in the frame before
  # its own input line) and comes before the next.
  awk '
    /^input frame (599|659|719|779|839|899) / { input[++inputs] = NR }
    /^ui screen entered Artifacts$/ || /^artifacts (level up|equip) / || /^ui popup / || /^ui screen left Artifacts$/ {
      step[++steps] = NR
    }
    END {
      if (inputs != 6 || steps != 6) exit 1
      for (i = 1; i <= 6; ++i) {
        if (step[i] < input[i]) exit 1
        if (i < 6 && step[i] > input[i + 1]) exit 1
      }
    }' "$t" || fail "the cabinet's steps did not follow their inputs"
fi

# Writes into FOLDER the start-up settings and the save of a run in the
# Sewers that stands in its second room, cleared, its reward due (room state
# 2), with 63 coins and two lucky dice, the break room next; Zevrakin holds
# the powers given as pairs of a buff's and its reward's symbols.
saved_reward_run() { # folder buff reward...
  local folder="$1"
  shift
  mkdir -p "$folder/home/.local/share/com.kiv.solvane"
  printf '[Debug]\ngame_mode=*GameMode_Rogue_Sewers*\n' >"$folder/Startup.ini"
  : >"$folder/User.ini"
  # The chapter's plan as the run drew it: the entry room, the cleared
  # combat room, the break room with its shop, then three more rooms.
  local rooms="" scripted id type reward portal state weather miniboss start final
  while read -r scripted id type reward portal state weather miniboss start final; do
    rooms+="${rooms:+,}{\"version\":1,\"scripted_room_index\":$scripted,\"room_id\":$id,\"room_type\":$type,"
    rooms+="\"reward\":$reward,\"portal\":$portal,\"chapter_state\":$state,\"weather_state\":$weather,"
    rooms+="\"selected_miniboss_id\":$miniboss,\"chapter_state_start\":$start,\"chapter_state_final\":$final}"
  done <<'EOF2'
0 0 2 5 2 0 0 132 1 1
1 5 3 2 12 1 0 132 1 0
2 0 4 3 2 4 0 132 1 1
3 7 3 2 6 1 0 132 1 1
4 14 5 15 7 3 0 132 1 1
5 0 6 11 14 6 1 212 1 1
EOF2
  # The hero's powers: each a buff's symbol and its reward's.
  local enhancements="" buff
  while [ $# -ge 2 ]; do
    buff="$1" reward="$2"
    shift 2
    enhancements+="${enhancements:+,}{\"version\":1,\"buff_symbol\":$buff,\"enhancement_symbol\":$reward,\"level\":1,\"aux\":0}"
  done
  printf '%s' '{"version":2,"fullVersion":1,"player_id":"","handle":"","rev":"00000000-0000-4000-8000-000000000501",'\
'"device":"vm","installation":"00000000-0000-4000-8000-000000000502","timestamp":1798966016.0,'\
'"state":{"version":1,"level":{"version":4,"save_compatibility":1,"current_generated_chapter":1,'\
'"current_chapter":1,"current_room":-1,"current_room_sequence_index":1,"room_state":2,'\
"\"room_sequence_elements\":[$rooms]},"\
'"run":{"version":1,"hero":214338343,"player_health":1000.0,"player_max_health":1000.0,"stats":{"version":1,'\
'"coins":{"value":63.0,"values":[{"key":0,"value":63.0}]},'\
'"lucky_dice":{"value":2.0,"values":[{"key":0,"value":2.0}]}},'\
"\"enhancements\":[$enhancements]},"\
'"lifetime":{"version":3,"ftue":0,"stats":{"version":1},"upgrades":[]},"guests":[],"coop":[]}}' \
    >"$folder/home/.local/share/com.kiv.solvane/local.GameState0.json"
}

scenario="a saved run's room reward and the break room's shop by tap and pad"
# A saved run in the Sewers stands in its second room, cleared, its reward
# due (room state 2), with 63 coins and two lucky dice; the break room comes
# next. The restored room hands the hero its reward at once: its offer (a
# pack and the small scrap) opens the rewards screen over the HUD with the
# pause, a tap on the second card selects the scrap and a tap on the
# screen's button takes it (50 coins more), and the screen closes. S walks
# the hero into the room's portal and on into the break room, D and S up to
# the shop counter, and the pad's left shoulder opens the store (the pack
# at 40 and the small scrap). A buys the pack, which charges its price at
# the chapter's factor (44) and zooms into its powers, and A again takes
# the first power; the d-pad steps down to the second card and up back
# to the first; a tap on the reroll button spends a die and rolls a new
# offer (two packs and the scrap). The list shows two of its three cards:
# the d-pad steps down to the last, which scrolls it into view, and a drag
# down on the list scrolls back to the top, each turning the scroll arrows;
# B closes the store and the pause.
# Each push, pop, selection, offer, action and analytics screen event is in
# the trace, after the input that made it; no markup error, no Error line.
if [ -x "$work/Data/solvane" ]; then
  shop="$work/savedshop"
  # Zevrakin holds Shuriken Breaker and his two partner powers.
  saved_reward_run "$shop" -955543693 1788594181 1809453007 -1676785753 1826230626 -233763424
  # The taps in the view's points: the rewards screen's second card (of
  # two), its button, and the store's reroll button.
  {
    printf 'frame 2: pad connect 1 "DualShock 4" "Any Vendor"\n'
    printf 'frame 60: key down 41\nframe 61: key up 41\n'
    printf 'frame 260: touch began 1 69 251\nframe 261: touch ended 1 69 251 1\n'
    printf 'frame 300: touch began 2 69 349\nframe 301: touch ended 2 69 349 1\n'
    printf 'frame 360: key down 22\nframe 610: key up 22\n'
    printf 'frame 800: key down 7\nframe 801: key down 22\nframe 871: key up 7\nframe 909: key up 22\n'
    for press in "950 leftShoulder" "1050 buttonA" "1150 buttonA" "1250 dpadDown" "1290 dpadUp"; do
      read -r at button <<<"$press"
      printf 'frame %d: pad press 1 %s 1\nframe %d: pad press 1 %s 0\n' "$at" "$button" $((at + 2)) "$button"
    done
    printf 'frame 1350: touch began 3 775 349\nframe 1351: touch ended 3 775 349 1\n'
    # The rerolled offer's three cards: the d-pad steps down to the last,
    # which scrolls the list; a drag down on the list scrolls it back up.
    for press in "1400 dpadDown" "1440 dpadDown"; do
      read -r at button <<<"$press"
      printf 'frame %d: pad press 1 %s 1\nframe %d: pad press 1 %s 0\n' "$at" "$button" $((at + 2)) "$button"
    done
    printf 'frame 1500: touch began 4 69 120\n'
    for step in 1 2 3 4 5 6; do
      printf 'frame %d: touch moved 4 69 %d\n' $((1500 + step * 2)) $((120 + step * 30))
    done
    printf 'frame 1514: touch ended 4 69 300 1\n'
    printf 'frame 1560: pad press 1 buttonB 1\nframe 1562: pad press 1 buttonB 0\n'
    printf 'frame 1610: terminate\n'
  } >"$shop/events.txt"
  HOME="$shop/home" XDG_DATA_HOME="$shop/home/.local/share" "$work/Data/solvane" --frames 1700 --fps 0 \
    --config "$shop/Startup.ini" --userdata "$shop/User.ini" --events "$shop/events.txt" --set scale=1 \
    --set native_scale=1 --trace "$shop/run.trace" >"$shop/run.out" 2>&1 || fail "exit code $?"
  t="$shop/run.trace"
  grep -q -F '[UIML] ERROR' "$shop/run.out" && fail "a markup error was logged"
  grep -q 'LeakSanitizer' "$shop/run.out" && fail "a leak was reported"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$shop/run.out" | grep -v -e "Error: 'Record not found'")
  scrap='Buff_RoomRewards_Currency_001_Scrap_Small'
  power='Buff_Mastery_Zevrakin_004'
  expected='ui screen entered Home_Screen|ui screen left Home_Screen|'
  expected+='ui screen entered Run_Details|ui screen entered Rewards|ui screen entered Store|'
  expected+='ui screen entered Run_Details|ui screen entered Hud|in-game screens 1 play menu closed|'
  expected+='in-game match set up local in *GameMode_Rogue_Sewers*|'
  expected+='ui screen entered ModeSelect|menu pause on|menu pause off|ui screen left ModeSelect|'
  expected+='action 200 ActionRewards hero roll 0 mode 0 rewards 2 powers 3 upgrades 0|'
  # Each open selects the first item twice: the list's refresh, then the
  # cards' fade-in.
  expected+='action 202 ActionRequestRewards hero kind 1|store Rewards select 0 -|store Rewards select 0 -|'
  expected+="store Rewards offer 0 hero 0cc68b27 zoom 0 items 2: [- kind 9 price 0] [$scrap kind 3 price 0]|"
  expected+='in-game screens 2 play menu closed|menu pause on|'
  expected+="store Rewards select 1 $scrap|"
  expected+='action 207 ActionClaimReward hero claim 9 values 3 1818171826 0|'
  expected+="store Rewards confirm $scrap kind 3: grant type 9 kind 3 id 6c5f19b2 value 0|"
  expected+='in-game screens 1 play menu closed|menu pause off|level logic Break_Room_Shop|'
  expected+='action 200 ActionRewards hero roll 1 mode 1 rewards 2 powers 3 upgrades 0|'
  expected+='action 202 ActionRequestRewards hero kind 2|store Store select 0 -|store Store select 0 -|'
  expected+="store Store offer 1 hero 0cc68b27 zoom 0 items 2: [- kind 9 price 40] [$scrap kind 3 price 0]|"
  expected+='in-game screens 2 play menu closed|menu pause on|'
  expected+="store Store select 0 $power|store Store confirm  kind 9: zoom into the pack|"
  expected+='action 207 ActionClaimReward hero claim 3 values 5 1959415902 0|claim granted hero buff 74ca505e held|'
  expected+="store Store confirm $power kind 5: grant type 3 kind 5 id 74ca505e value 0|"
  expected+='action 207 ActionClaimReward hero claim 1 values 5 0 1|store Store select 0 -|'
  expected+="store Store select 1 $scrap|store Store select 0 -|"
  expected+='action 200 ActionRewards hero roll 2 mode 1 rewards 3 powers 3 upgrades 0|'
  expected+='store Store reroll kind 1: regenerate, spending a reroll|store Store select 0 -|store Store select 0 -|'
  expected+='store Store offer 2 hero 0cc68b27 zoom 0 items 3: [- kind 9 price 40] [- kind 9 price 40] '
  expected+="[$scrap kind 3 price 0]|store Store select 1 -|store Store select 2 $scrap|"
  expected+='in-game screens 1 play menu closed|menu pause off|'
  lines() {
    grep -e '^ui screen ' -e '^in-game screens ' -e '^menu pause ' -e '^store ' -e '^action 20[0-7] ' \
      -e '^claim ' -e '^in-game match set up ' -e '^level logic Break_Room_Shop$' "$t" \
      | grep -v -e '^store [A-Za-z]* arrows ' | tr '\n' '|'
  }
  [ "$(lines)" = "$expected" ] || fail "the reward's and the shop's lines are \"$(lines)\""
  # The scroll arrows of the rerolled offer: the list of three shows the
  # down arrow; the step to the last card scrolls it into view (the content
  # up by its bottom's overshoot, three cards and two gaps past the
  # viewport's two cards and a gap) and shows the up arrow.
  [ "$(sed -n '/^store Store reroll /,$ s/^store Store arrows //p' "$t" | head -n 2 | tr '\n' '|')" \
    = "up 0 down 1 at 0|up 1 down 0 at -385|" ] \
    || fail "the rerolled offer's arrows are \"$(sed -n '/^store Store reroll /,$ s/^store Store arrows //p' "$t" | tr '\n' '|')\""
  # The coins: 63 saved, 113 with the scrap, 69 once the pack is paid.
  [ "$(sed -n 's/^hud control .* coin bar 2 local0 shown 15=\([0-9]*\) .*/\1/p' "$t" | uniq | tr '\n' ' ')" \
    = "63 113 69 " ] \
    || fail "the coins shown are \"$(sed -n 's/^hud control .* coin bar 2 local0 shown 15=\([0-9]*\) .*/\1/p' "$t" | uniq | tr '\n' ' ')\""
  # Each step follows its input (a pad's press is heard in the frame before
  # its own input line, a touch in its own) and comes before the next.
  awk '
    BEGIN {
      n = split("261 301 949 1049 1149 1249 1289 1351 1399 1439 1500 1559", at, " ")
      step[1] = "^store Rewards select 1 "; step[2] = "^store Rewards confirm "
      step[3] = "^store Store offer 1 "; step[4] = "^store Store confirm  kind 9: "
      step[5] = "^store Store confirm .* kind 5: "; step[6] = "^store Store select 1 "
      step[7] = "^store Store select 0 "; step[8] = "^store Store reroll "
      step[9] = "^store Store select 1 "; step[10] = "^store Store arrows up 1 down 0 at -[1-9]"
      step[11] = "^store Store arrows up 0 down 1 at "
      step[12] = "^in-game screens 1 play menu closed$"
    }
    /^input frame / { for (i = 1; i <= n; ++i) if ($3 == at[i]) input[i] = NR }
    { for (i = 1; i <= n; ++i) if (input[i] && !done[i] && $0 ~ step[i]) done[i] = NR }
    END {
      for (i = 1; i <= n; ++i) {
        if (!input[i] || !done[i]) exit 1
        if (i < n && done[i] > input[i + 1]) exit 1
      }
    }' "$t" || fail "the reward's and the shop's steps did not follow their inputs"
  # The player's activity goes out with the choices.
  awk '/^input frame 261 / { tap = 1 } tap && /^action 224 ActionNotifyPlayerActivity hero$/ { seen = 1 }
    END { exit !seen }' "$t" || fail "no activity followed the card's tap"
fi

scenario="a saved run's room reward compared with the power it replaces"
# The same saved run, Zevrakin holding a power in each of his slots (Water
# Attacks, Torrential Strike, Shuriken Dash and Water Abilities) besides
# Shuriken Breaker, Chunky Mixture and his partner powers. The rewards
# screen opens on the room's pack with its card selected; a tap on the
# screen's button zooms into its three ooze powers, the first of them Ooze
# Abilities, which takes the special slot that Water Abilities holds: the
# replace panel names Water Abilities. A tap on its compare button opens the
# compare panel with the two side by side, a second tap closes it, and a tap
# on the screen's button takes Ooze Abilities a level above the one it
# replaces; the screen closes.
if [ -x "$work/Data/solvane" ]; then
  compare="$work/savedcompare"
  saved_reward_run "$compare" -955543693 1788594181 1725144541 -810772145 85174008 2115125292 \
    -519095219 -1711743721 -1569557381 398053761 -2060029603 257484327 \
    1809453007 -1676785753 1826230626 -233763424
  # The taps in the view's points: the rewards screen's button, then the
  # replace panel's compare button twice, then the screen's button.
  {
    printf 'frame 2: pad connect 1 "DualShock 4" "Any Vendor"\n'
    printf 'frame 60: key down 41\nframe 61: key up 41\n'
    for tap in "260 69" "360 488" "420 488" "480 69"; do
      read -r at x <<<"$tap"
      printf 'frame %d: touch began %d %d 349\nframe %d: touch ended %d %d 349 1\n' "$at" "$at" "$x" \
        $((at + 1)) "$at" "$x"
    done
    printf 'frame 560: terminate\n'
  } >"$compare/events.txt"
  HOME="$compare/home" XDG_DATA_HOME="$compare/home/.local/share" "$work/Data/solvane" --frames 600 --fps 0 \
    --config "$compare/Startup.ini" --userdata "$compare/User.ini" --events "$compare/events.txt" --set scale=1 \
    --set native_scale=1 --trace "$compare/run.trace" >"$compare/run.out" 2>&1 || fail "exit code $?"
  t="$compare/run.trace"
  grep -q -F '[UIML] ERROR' "$compare/run.out" && fail "a markup error was logged"
  grep -q 'LeakSanitizer' "$compare/run.out" && fail "a leak was reported"
  while IFS= read -r line; do
    fail "logged: $line"
  done < <(grep -E -e '\] (Error|Critical|Alert|Emergency): ' "$compare/run.out" | grep -v -e "Error: 'Record not found'")
  power='Buff_Ooze_004_OozeAbilities'
  expected='in-game screens 1 play menu closed|'
  expected+='action 202 ActionRequestRewards hero kind 1|store Rewards select 0 -|store Rewards select 0 -|'
  expected+='store Rewards offer 0 hero 0cc68b27 zoom 0 items 2: [- kind 9 price 0] '
  expected+='[Buff_RoomRewards_Currency_001_Scrap_Small kind 3 price 0]|'
  expected+="store Rewards select 0 $power|store Rewards confirm  kind 9: zoom into the pack|"
  expected+="store Rewards compare $power with Buff_Water_004_WaterAbilities|store Rewards compare left|"
  expected+='action 207 ActionClaimReward hero claim 3 values 5 1212610709 0|claim granted hero buff 4846f895 held|'
  expected+="store Rewards confirm $power kind 5: grant type 3 kind 5 id 4846f895 value 0|"
  expected+='in-game screens 1 play menu closed|'
  lines() {
    grep -e '^in-game screens 1 ' -e '^store ' -e '^action 20[27] ' -e '^claim ' "$t" \
      | grep -v -e '^store [A-Za-z]* arrows ' | tr '\n' '|'
  }
  [ "$(lines)" = "$expected" ] || fail "the reward's lines are \"$(lines)\""
  # Each step follows its tap and comes before the next.
  awk '
    BEGIN {
      n = split("261 361 421 481", at, " ")
      step[1] = "^store Rewards confirm  kind 9: "; step[2] = "^store Rewards compare Buff_"
      step[3] = "^store Rewards compare left$"; step[4] = "^store Rewards confirm .* kind 5: "
    }
    /^input frame / { for (i = 1; i <= n; ++i) if ($3 == at[i]) input[i] = NR }
    { for (i = 1; i <= n; ++i) if (input[i] && !done[i] && $0 ~ step[i]) done[i] = NR }
    END {
      for (i = 1; i <= n; ++i) {
        if (!input[i] || !done[i]) exit 1
        if (i < n && done[i] > input[i + 1]) exit 1
      }
    }' "$t" || fail "the compare's steps did not follow their taps"
fi

finish start-up
