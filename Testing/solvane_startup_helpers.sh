# Helpers of the scripts that run the headless host on the build's data,
# sourced after they set solvane (the built executable) and work (a fresh
# folder). Each check that fails counts in failures, named by $scenario.
built="$(dirname "$solvane")"
# The check's runs keep their players' folders in its own folder: a run's
# player settings (its session count, which brings the notification prompt
# every third session) and saves never come from another check's runs, nor
# are they written by two checks at once.
export HOME="$work/home"
export XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$XDG_DATA_HOME"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$work/run}"
mkdir -p "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

failures=0
fail() {
  echo "FAIL [$scenario]: $*"
  failures=$((failures + 1))
}
expect_line() { # file line
  grep -q -x -F -e "$2" "$1" || fail "no line \"$2\" in $(basename "$1")"
}
# Starts kivbackend for at most the given seconds, with any further options
# of its own, its output (with its listeners' lines) in the file; sets server
# (its pid) and port (its http listener's port, empty when it did not
# start, as when it stopped at once). It keeps OpenSSL's per-thread state in
# thread-local storage, which the leak checker must scan (the game's runs do
# not, for Mesa).
start_backend() { # kivbackend output seconds [options...]
  local lsan="${LSAN_OPTIONS:-}"
  LSAN_OPTIONS="${lsan//use_tls=0/use_tls=1}" "$1" --max-seconds "$3" "${@:4}" >"$2" 2>&1 &
  server=$!
  for _ in $(seq 1 300); do
    grep -q '^LISTEN http ' "$2" 2>/dev/null && break
    # It stopped (bad options, a listener that could not start).
    kill -0 "$server" 2>/dev/null || break
    sleep 0.1
  done
  port=$(sed -n 's/^LISTEN http 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$2")
}
# Starts a kivbackend of the run's own (no sign-in or ticket of another run)
# for the menus' online play: its PlayFab side checks the Game Center
# identity against the public key, its QoS beacon answers the game's pings,
# with any further options of its own. The game pings its QoS servers on
# port 3075, so the beacon takes that port on 127.0.0.1; while another
# program holds it the backend stops at once, and is started again a little
# later. Writes FOLDER/Startup.ini (on the menus, the backend's addresses)
# and sets server, port, https_port, key_url and cert; fails (after
# stopping the backend) when it did not start.
start_online_backend() { # kivbackend folder public-key [options...]
  local _
  for _ in $(seq 1 30); do
    start_backend "$1" "$2/backend.out" 200 --playfab-key "$3" --bundle-id com.kiv.solvane --qos-region WestEurope \
      "${@:4}"
    grep -q 'QoS beacon could not bind' "$2/backend.out" || break
    wait "$server" 2>/dev/null
    sleep 1
  done
  https_port=$(sed -n 's/^LISTEN https 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$2/backend.out")
  key_url=$(sed -n 's/^KEYURL //p' "$2/backend.out")
  cert=$(sed -n 's/^CERT //p' "$2/backend.out")
  if [ -z "$port" ] || [ -z "$https_port" ] || [ -z "$key_url" ] || [ -z "$cert" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    return 1
  fi
  printf '[Debug]\nstart_in_menu=1\n[Backend]\nbase_url=https://localhost:%s/\nplayfab_title_id=KIVT\n' \
    "$https_port" >"$2/Startup.ini"
  printf '[PlayFab]\napi_url=https://localhost:%s/%%s/\n[Connectivity]\nurl=http://127.0.0.1:%s/connectivity\n' \
    "$https_port" "$port" >>"$2/Startup.ini"
}
# The frame of a trace line: the last frame line before the line, nothing
# when the trace never holds it.
frame_of() { # trace line
  awk -v b="$2" '/^(input|world) frame [0-9]+/ { f = $3 } $0 == b { print f; exit }' "$1"
}
# The lines that begin with the prefix, joined by "|".
lines_of() { # file prefix
  grep -e "^$2" "$1" | tr '\n' '|'
}
# A folder holding a link to (or copy of) solvane and the named data folders,
# so that the executable's own folder decides what "build" mounts.
install_run() { # name folders...
  local name="$1"
  shift
  mkdir -p "$work/$name"
  ln "$solvane" "$work/$name/solvane" 2>/dev/null || cp "$solvane" "$work/$name/solvane"
  local folder
  for folder in "$@"; do
    cp -r "$built/$folder" "$work/$name/$folder"
  done
}
run() { # name
  "$work/$1/solvane" --frames 60 --fps 0 --trace "$work/$1.trace" >"$work/$1.out" 2>&1
  rc=$?
}
# Taps the menu's "Play" (the centre of its button in the view's points) in
# a run of NAME from a copy of the shipped data, FRAMES frames unpaced at
# scale 1; fails unless the tap starts a run. Leaves in $spawned the trace's
# line number of the local hero's spawn (empty when it never spawned).
play_from_menu() { # name frames
  local events="$work/$1.events"
  printf 'frame 2: touch began 1 422 226\nframe 3: touch ended 1 422 226 1\n' >"$events"
  install_run "$1" Data
  "$work/$1/solvane" --frames "$2" --fps 0 --set scale=1 --set native_scale=1 --events "$events" \
    --trace "$work/$1.trace" >"$work/$1.out" 2>&1
  local code=$?
  [ "$code" -eq 0 ] || fail "exit code $code"
  grep -q '^coordinator flow 3 in-game$' "$work/$1.trace" || fail "the tap on \"Play\" started no run"
  spawned=$(grep -n -m1 '^in-game local player spawned$' "$work/$1.trace" | cut -d: -f1)
}
# From a start on the menus ([Debug] start_in_menu) with a fresh save, the
# event-script lines of the taps that start a run: the cloud-save notice's
# OK (frame 30), "Play" (55), the tutorial offer's second button, which
# skips it (80), the second hero card (110), select (130) and the
# confirmation's first button (160), each at its centre in the view's points.
menu_play_taps() {
  printf 'frame 30: touch began 1 421 268\nframe 31: touch ended 1 421 268 1\n'
  printf 'frame 55: touch began 2 422 226\nframe 56: touch ended 2 422 226 1\n'
  printf 'frame 80: touch began 3 475 256\nframe 81: touch ended 3 475 256 1\n'
  printf 'frame 110: touch began 4 323 115\nframe 111: touch ended 4 323 115 1\n'
  printf 'frame 130: touch began 5 407 278\nframe 131: touch ended 5 407 278 1\n'
  printf 'frame 160: touch began 6 368 256\nframe 161: touch ended 6 368 256 1\n'
}
# Ends the script: the count of failed checks, or the line that all passed.
finish() { # what
  if [ "$failures" -ne 0 ]; then
    echo "$failures $1 check(s) failed"
    exit 1
  fi
  echo "all $1 scenarios passed"
}
