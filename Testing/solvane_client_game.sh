#!/usr/bin/env bash
# Runs the headless host to watch the client game object: its start-up steps
# against the golden, its per-frame update, the hard suspend with the return
# reminders (none in kiosk mode) and the return, an opened URL, the
# first level's music track and the sound mix written to a file.
# Usage: solvane_client_game.sh SOLVANE GOLDEN WORK_FOLDER MUSICPROBE DATA
set -u
solvane="$1"
golden="$2"
work="$3"
musicprobe="$4"
data="$5"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/solvane_startup_helpers.sh"

# A run of the host: name, then its extra arguments.
host() { # name args...
  local name="$1"
  shift
  "$solvane" --fps 0 --trace "$work/$name.trace" "$@" >"$work/$name.out" 2>&1
  rc=$?
  [ "$rc" -eq 0 ] || fail "exit code $rc"
  # Any Error line fails the run, but for the one the cloud writes when a
  # record's first store (or fetch) finds no record yet.
  local errors
  errors=$(grep -e "Error:" "$work/$name.out" | grep -v -e "Error: 'Record not found'")
  [ -z "$errors" ] || fail "an Error line: $(printf '%s\n' "$errors" | head -1)"
}

scenario="start-up steps"
host init --frames 2
t="$work/init.trace"
grep -e '^game [0-9]' "$t" >"$work/init.steps"
diff -u "$golden" "$work/init.steps" >"$work/init.diff" || fail "the steps differ from the golden: $(head -20 "$work/init.diff")"
# The update runs once a frame, before the world's phases.
[ "$(lines_of "$t" 'game update')" = "game update networking view coordinator music world-tick|game update networking view coordinator music world-tick|" ] \
  || fail "updates \"$(lines_of "$t" 'game update')\""
expect_line "$t" "game shutdown"

scenario="hard suspend and return"
printf 'frame 2: background\nframe 3: expire\nframe 5: foreground\n' >"$work/events.txt"
host background --frames 8 --events "$work/events.txt"
t="$work/background.trace"
[ "$(lines_of "$t" 'game [bf]')" = "game background reminders 11|game foreground notifications cleared|" ] \
  || fail "states \"$(lines_of "$t" 'game [bf]')\""

scenario="kiosk mode schedules no reminders"
host kiosk --frames 8 --kiosk --events "$work/events.txt"
t="$work/kiosk.trace"
expect_line "$t" "game background reminders 0"

scenario="opened URL"
printf 'frame 2: open-url solvane://goto?screen=store\nframe 3: open-url solvane://nothing\n' >"$work/urls.txt"
host urls --frames 5 --events "$work/urls.txt"
t="$work/urls.trace"
[ "$(lines_of "$t" 'game url')" = "game url request|game url no request|" ] \
  || fail "urls \"$(lines_of "$t" 'game url')\""

scenario="launch URL reaches the out-of-game flow"
host launch --frames 30 --launch-url "x://goto?screen=home"
t="$work/launch.trace"
expect_line "$t" "coordinator flow 2 out-of-game"
expect_line "$t" "game url request"
grep -q -e '^coordinator request [0-9a-f]* offered to the out-of-game flow: ' "$t" \
  || fail "no request offered to the out-of-game flow: $(grep -m3 -e '^coordinator' "$t")"
expect_line "$t" "models destroy game elements registry"

scenario="start-up language"
# English loads first; the launch argument's language is then loaded over it
# and made current, and no Portuguese file ships.
host language --frames 2 --language pt-BR
expect_line "$work/language.trace" "startup 16 settings kiosk 0 language pt first run"
grep -q -F "Failed to load localization file: 'localization_pt_BR.strings'" "$work/language.out" \
  || fail "no warning for the Portuguese file"
! grep -q -F "english.strings" "$work/language.out" || fail "English did not load"

scenario="the level's music"
# The session's first level starts its track through the music engine: the
# home lair, which the chapter loader hands over to 0.1 s in (frame 13). In
# the mix of its first 300 frames the track's intro starts with the frame
# that starts it (the next mix, within two frames) and runs into its loop
# without a gap; the menu's music fades out under the intro's first 0.2 s,
# the lair's own sounds of its arrival play over the next 0.1 s, and the
# lair's welcome speaks its lines over the music until 2 s into the track
# (their captions show in the trace), so the mix must match the track
# window by window from there on.
host music --frames 300 --audio-out "$work/music.wav"
expect_line "$work/music.trace" "music track_homelair_main volume -1"
parts="build://Music/HomeLair_Main"
expect_line "$work/music.trace" 'hud caption shown "Welcome back. The lair kept the fire going for you."'
"$musicprobe" --fading 2.0 "$work/music.wav" "$data" "$parts/lair_intro.ogg" "$parts/lair_loop.ogg" \
  "$parts/lair_intro-tail.ogg" >"$work/music.probe" 2>&1 || fail "the lair's music: $(head -5 "$work/music.probe")"
started=$(awk '/^(input|world) frame [0-9]+/{f=$3} /^music track_homelair_main/{print f; exit}' "$work/music.trace")
intro=$(sed -n 's/^intro at \([0-9.]*\) s.*/\1/p' "$work/music.probe")
awk -v s="$intro" -v f="$started" 'BEGIN{exit !(s >= f / 60 && s <= (f + 2) / 60)}' \
  || fail "the intro starts at $intro s, not with frame $started"

scenario="the sound mix written to a WAV"
# The mix follows the host's clock, on which an unpaced run's 180 refreshes
# are 3 s however long each frame takes to draw, mixed in blocks of 512
# frames: a float32 stereo 48 kHz WAV of 144,000 frames give or take one
# block, and the shipped master bank loads without a complaint. The run
# stays on the menus, whose music plays ([Debug] start_in_menu), so that no
# level is drawn 180 times.
printf '[Debug]\nstart_in_menu=1\n' >"$work/menu.ini"
"$solvane" --frames 180 --fps 0 --config "$work/menu.ini" --trace "$work/sound.trace" --audio-out "$work/sound.wav" \
  >"$work/sound.out" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
if [ -f "$work/sound.wav" ]; then
  format="$(od -An -t u2 -j 20 -N 4 "$work/sound.wav" | tr -s ' ')"
  rate="$(od -An -t u4 -j 24 -N 4 "$work/sound.wav" | tr -d ' ')"
  [ "$format" = " 3 2" ] || fail "format and channels \"$format\", not float stereo"
  [ "$rate" = "48000" ] || fail "rate $rate"
  frames=$(( ($(stat -c %s "$work/sound.wav") - 44) / 8 ))
  [ "$frames" -ge $((144000 - 512)) ] && [ "$frames" -le $((144000 + 512)) ] || fail "$frames frames, not 3.0 s"
else
  fail "no WAV written"
fi
expect_line "$work/sound.trace" "music track_menu_main_full volume -1"
! grep -q -i -e "warning.*bank\|error.*bank\|bank.*could not\|\[FMOD\]" "$work/sound.out" \
  || fail "a complaint about the sound data: $(grep -m1 -i -e 'bank\|\[FMOD\]' "$work/sound.out")"

scenario="the menu page, its news badge and the access point"
# On the menus the home screen is a basic page without its back button, its
# Play button's badge follows the unread news, and the game service's
# access point, offered by the system version, shows at the top right.
"$solvane" --frames 60 --fps 0 --config "$work/menu.ini" --set version=17.0 --trace "$work/menu.trace" \
  >"$work/menu.out" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
expect_line "$work/menu.trace" \
  'basic page made: background "", background layout "", back button 0, reroll 0, health bar 0, console bar 0'
expect_line "$work/menu.trace" 'badge follows "news/unread"'
expect_line "$work/menu.trace" "access point shown at corner 1"

finish "client game"
