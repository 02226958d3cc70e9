# The clients of three_process_run.sh started as players start them: on
# the menus, signed in to Game Center, against kivbackend as the game's
# backend, which places every game session on the run's dedicated server.
# The first player goes home -> Multiplayer -> "Create a match", picks a
# hero on the online selection and selects it; with no game session yet
# the selection hands the hero to matchmaking, whose lone ticket the
# backend places alone (the game session "gs-1" with the PIN
# lobby_pin) on the server. The second player joins by that PIN
# ("Join a match", the PIN typed), locks another hero in the session and
# starts. Each script switches "autoplay on" once its player has joined.
# Sourced by three_process_run.sh (after its helpers), which calls
# lobby_server_settings before it starts the server and then
# start_clients_through_lobby in place of its --connect clients.

# The session the backend places first, whose text keys the server's hello
# check, and the PIN it is given.
lobby_session=gs-1
lobby_pin=KV7N2Q
# The heroes the two players pick: the second and third cards of the
# selection (Zevrakin and Praxton), each at its centre in the view's points.
lobby_cards=("323 115" "389 115")
lobby_heroes=('*Zevrakin*' '*Praxton*')

lobby_server_settings() { # server.ini
  printf '[Network]\nsession = %s\n' "$lobby_session" >>"$1"
}

# Taps at a point in the view's points, at a frame and the next.
lobby_tap() { # frame id x y
  printf 'frame %d: touch began %d %d %d\nframe %d: touch ended %d %d %d 1\n' "$1" "$2" "$3" "$4" \
    "$(($1 + 1))" "$2" "$3" "$4"
}

# Starts kivbackend (the game's backend, its sessions on the server's port)
# and both clients; returns once both players' heroes stand in the server's
# match and both play, or fails. Needs kivbackend, port (the server's),
# work, clients, names and uuids; sets first_pid, second_pid and
# backend_pid, and each player's id in uuids.
start_clients_through_lobby() {
  local keys="$work/gc"
  mkdir -p "$keys"
  if ! { openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$keys/gc.pem" >/dev/null 2>&1 &&
         openssl pkey -in "$keys/gc.pem" -pubout -out "$keys/gc.pub" >/dev/null 2>&1; }; then
    fail "openssl could not make the signing key"
    return 1
  fi
  # The backend's QoS beacon takes port 3075 on 127.0.0.1; while another
  # program holds it the backend stops at once and is started again.
  local _ lsan="${LSAN_OPTIONS:-}"
  for _ in $(seq 1 30); do
    LSAN_OPTIONS="${lsan//use_tls=0/use_tls=1}" "$kivbackend" --playfab-key "$keys/gc.pub" \
      --bundle-id com.kiv.solvane --qos-region WestEurope --game-server "127.0.0.1:$port" \
      --match-after-polls 1 --first-pin "$lobby_pin" >"$work/backend.out" 2>&1 &
    backend_pid=$!
    wait_for "grep -qs '^CERT ' '$work/backend.out' || ! kill -0 $backend_pid 2>/dev/null" 30
    grep -q 'QoS beacon could not bind' "$work/backend.out" || break
    wait "$backend_pid" 2>/dev/null
    sleep 1
  done
  local http https key_url cert
  http=$(sed -n 's/^LISTEN http 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/backend.out")
  https=$(sed -n 's/^LISTEN https 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/backend.out")
  key_url=$(sed -n 's/^KEYURL //p' "$work/backend.out")
  cert=$(sed -n 's/^CERT //p' "$work/backend.out")
  if [ -z "$http" ] || [ -z "$https" ] || [ -z "$key_url" ] || [ -z "$cert" ]; then
    fail "the backend did not start: $(tr '\n' '|' <"$work/backend.out")"
    return 1
  fi
  {
    printf '[Debug]\nstart_in_menu=1\n[Backend]\nbase_url=https://localhost:%s/\nplayfab_title_id=KIVT\n' "$https"
    printf '[PlayFab]\napi_url=https://localhost:%s/%%s/\n[Connectivity]\nurl=http://127.0.0.1:%s/connectivity\n' \
      "$https" "$http"
  } >"$work/client.ini"

  # Both scripts: the online button and the data-sharing consent's first
  # button bring the lobby.
  local i c
  for i in 0 1; do
    c=${clients[$i]}
    {
      lobby_tap 600 1 274 226
      lobby_tap 720 2 371 253
    } >"$work/$c.events"
  done
  # The first player creates the match: "Create a match", the hero card,
  # select.
  {
    lobby_tap 1500 3 422 66
    lobby_tap 1800 4 ${lobby_cards[0]}
    lobby_tap 1900 5 407 278
    printf 'frame 2700: autoplay on\n'
  } >>"$work/first.events"
  # The second joins by the PIN: "Join a match", the PIN, the hero card,
  # select.
  {
    lobby_tap 1500 3 422 207
    printf 'frame 1600: text begin\nframe 1620: text type "%s"\n' "$lobby_pin"
    lobby_tap 2000 4 ${lobby_cards[1]}
    lobby_tap 2100 5 407 278
    printf 'frame 2900: autoplay on\n'
  } >>"$work/second.events"

  local players=(P1 P2)
  for i in 0 1; do
    c=${clients[$i]}
    : >"$work/$c-user.ini"
    KIV_CA_FILE="$cert" in_home "$c" "$solvane" --frames 0 --fps 60 --config "$work/client.ini" \
      --userdata "$work/$c-user.ini" --events "$work/$c.events" --trace "$work/$c.trace" \
      --player-name "${names[$i]}" --player-uuid "${uuids[$i]}" --set scale=1 --set native_scale=1 \
      --set gc_state=signed-in --set gc_player="${players[$i]}" --set gc_alias="${names[$i]}" \
      --set gc_key="$keys/gc.pem" --set gc_public_key_url="$key_url"
    # The second player looks the match up once the first has made it.
    if [ "$i" -eq 0 ]; then
      wait_for "grep -q '\"path\":\"/multiplayer/0/matchmaking-ticket/[^\"]*\",.*\"status\":200' '$work/backend.out'" 120 ||
        { fail "the first player made no match"; return 1; }
    fi
  done
  wait_for "[ \$(grep -c '^server: hero spawned ' '$work/server.out') -ge 2 ]" 240 ||
    { fail "the server spawned $(grep -c '^server: hero spawned ' "$work/server.out") of the two heroes"; return 1; }
  # The second player's hero was locked in the session; the server made
  # the two chosen heroes, not the ones the fresh saves would give.
  grep -q "\"method\":\"POST\",\"path\":\"/multiplayer/0/game-sessions/$lobby_session/resource-lock/[0-9]*\",.*\"status\":200" \
    "$work/backend.out" || fail "the second player locked no hero"
  for i in 0 1; do
    grep -q -F -x "coordinator play skin Skin_Hero_${lobby_heroes[$i]//\*/}" "$work/${clients[$i]}.trace" ||
      fail "the ${clients[$i]} player did not start with ${lobby_heroes[$i]}"
    grep -q -F "hero=${lobby_heroes[$i]}" "$work/server.out" || fail "the server made no ${lobby_heroes[$i]}"
  done
  # A signed-in player's hello carries the id its settings keep, not the
  # given --player-uuid: the other client's "peer-joined" names that id.
  local id
  for i in 0 1; do
    id=$(sed -n 's/^platform_id=//p' "$work/${clients[$i]}-user.ini" | head -1)
    [ -n "$id" ] && uuids[$i]=$id || fail "the ${clients[$i]} player's settings hold no platform id"
  done
  # Each player plays once its device has the pad.
  for c in "${clients[@]}"; do
    wait_for "grep -q -x 'autoplay on' '$work/$c.trace'" 120 || fail "the $c client never switched autoplay on"
  done
  return 0
}

# Stops what start_clients_through_lobby left running, and the server.
stop_lobby_run() {
  local pid
  for pid in "${first_pid:-}" "${second_pid:-}" "${backend_pid:-}" "${server_pid:-}"; do
    [ -z "$pid" ] || stop_bg "$pid"
  done
}
