#!/usr/bin/env bash
# Lyrabar on a session bus that takes the connection and does not answer: the panel shows the
# note symbol at once, SIGTERM and SIGINT end the program within a second with status 0, and a
# bus that answers late brings the player in as usual.
#   silent_bus.sh LYRABAR PROBE STALLED_BUS SCREENSHOT_DIR
# The buses are lyrabar_e2e_stalled_bus: silent for good, or holding its clients until SIGUSR1
# and then joining them to a real bus daemon. Every wait is a bounded poll for a condition;
# every process started here is ended on exit.
set -uo pipefail

lyrabar=$1
probe=$2
stalled_bus=$3
shots=$4
mpris_script=/usr/lib/mpv-mpris/mpris.so
import=/usr/bin/import

missing=()
for tool in Xvfb dbus-daemon mpv ffmpeg playerctl xdotool xprop "$import"; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -e $mpris_script ]] || missing+=("$mpris_script")
if ((${#missing[@]})); then
  echo "e2e: missing ${missing[*]}; ./test installs what it needs" >&2
  exit 1
fi

work=$(mktemp -d)
mkdir -p "$shots" "$work/config/lyrabar" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
rm -f "$shots"/*.png "$shots"/*.log
xvfb_pid='' daemon_pid='' bus_pid='' mpv_pid='' lyrabar_pid=''

stop() {
  local pid=$1 i
  [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null || return 0
  kill "$pid" 2>/dev/null
  for ((i = 0; i < 50; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

cleanup() {
  stop "$lyrabar_pid"
  stop "$mpv_pid"
  stop "$bus_pid"
  stop "$daemon_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "e2e: FAIL: $*" >&2
  [[ -s $shots/lyrabar.log ]] && sed 's/^/lyrabar: /' "$shots/lyrabar.log" >&2
  exit 1
}

# poll TRIES INTERVAL COMMAND...: runs COMMAND until it succeeds, at most TRIES times.
poll() {
  local tries=$1 interval=$2 i
  shift 2
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep "$interval"
  done
  return 1
}

last_seen=
screen_shows() {
  local states file=$shots/$2.png
  read -ra states <<<"$1"
  "$import" -window root "$file" 2>/dev/null || return 1
  last_seen=$("$probe" "$file" "${states[@]}")
}
expect_screen() {
  poll 50 0.2 screen_shows "$1" "$2" || fail "$1 not seen ($last_seen); see $shots/$2.png"
  echo "e2e: $2: $1: $last_seen"
}

# --- the X server, as in panel_with_mpv.sh
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -br 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_named() { [[ -s $work/display ]] && grep -q '^[0-9]' "$work/display"; }
poll 100 0.1 display_named || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
unset QT_QPA_PLATFORM AT_SPI_BUS_ADDRESS
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"

# --- the buses: a real daemon for the player, and the stalled one for the program
real_bus=$work/real-bus
dbus-daemon --session --nofork --address="unix:path=$real_bus" 2>"$work/daemon.log" &
daemon_pid=$!
socket_ready() { [[ -S $1 ]]; }
poll 100 0.1 socket_ready "$real_bus" || fail "dbus-daemon did not start: $(cat "$work/daemon.log")"
stalled=$work/stalled-bus
# start_bus [ARGUMENTS...]: a fresh stalled bus at $stalled, its lines in $work/bus.log.
start_bus() {
  stop "$bus_pid"
  rm -f "$stalled"
  "$stalled_bus" "$stalled" "$@" >"$work/bus.log" 2>&1 &
  bus_pid=$!
  poll 100 0.1 socket_ready "$stalled" || fail "the stalled bus did not start: $(cat "$work/bus.log")"
}
bus_says() { [[ $(grep -cx "$1" "$work/bus.log") -ge $2 ]]; }

panel_mapped() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Lyrabar$' 2>/dev/null); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DOCK && return 0
  done
  return 1
}
# launch_lyrabar: the program on the stalled bus; start_lyrabar: and its panel appears.
launch_lyrabar() {
  DBUS_SESSION_BUS_ADDRESS=unix:path=$stalled LYRABAR_PLAYER=mpv "$lyrabar" \
    >>"$shots/lyrabar.log" 2>&1 &
  lyrabar_pid=$!
}
start_lyrabar() {
  launch_lyrabar
  poll 100 0.1 panel_mapped || fail "no panel window appeared"
}
# end_lyrabar SIGNAL: the program ends within one second, with status 0.
end_lyrabar() {
  kill -"$1" "$lyrabar_pid"
  exited() { ! kill -0 "$lyrabar_pid" 2>/dev/null; }
  poll 20 0.05 exited || fail "lyrabar did not end within a second of SIG$1"
  wait "$lyrabar_pid"
  local status=$?
  lyrabar_pid=
  ((status == 0)) || fail "lyrabar exited with $status on SIG$1"
  echo "e2e: SIG$1 ended it with status 0"
}

# --- a bus that never answers: the note symbol, and either signal ends the program
start_bus
start_lyrabar
poll 50 0.1 bus_says held 1 || fail "the program did not connect to the bus"
expect_screen "idle nomenu" silent-idle
end_lyrabar TERM
start_lyrabar
expect_screen idle silent-idle-again
end_lyrabar INT

# --- a bus that answers late: until then the note symbol; then the player is followed
ffmpeg -nostdin -loglevel error -f lavfi -i "sine=frequency=440:duration=60" \
  -metadata title="Tone After a Long Silence" -metadata artist="Test Tones" \
  -c:a libvorbis "$work/track.ogg" || fail "ffmpeg could not make the track"
start_bus "$real_bus"
start_lyrabar
poll 50 0.1 bus_says held 1 || fail "the program did not connect to the bus"
expect_screen idle held-idle
kill -USR1 "$bus_pid"
# The probe, joined, and then the program's own connection.
poll 50 0.1 bus_says joined 2 || fail "the program did not connect once the bus answered"
DBUS_SESSION_BUS_ADDRESS=unix:path=$real_bus mpv --no-config --no-terminal --no-video --ao=null \
  --idle=no --loop-file=inf --script="$mpris_script" "$work/track.ogg" >"$work/mpv.log" 2>&1 &
mpv_pid=$!
player_is() { [[ $(DBUS_SESSION_BUS_ADDRESS=unix:path=$real_bus playerctl -p mpv status 2>/dev/null) == "$1" ]]; }
poll 100 0.1 player_is Playing || fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
expect_screen playing late-playing
DBUS_SESSION_BUS_ADDRESS=unix:path=$real_bus playerctl -p mpv pause
poll 50 0.1 player_is Paused || fail "mpv did not pause"
expect_screen paused late-paused
end_lyrabar TERM
stop "$mpv_pid"
mpv_pid=

# --- a bus that answers the first connection and then falls silent: the program's own
# connection is stuck inside the bus library, and SIGTERM still ends it
start_bus "$real_bus" --later-silent
start_lyrabar
poll 50 0.1 bus_says held 1 || fail "the program did not connect to the bus"
kill -USR1 "$bus_pid"
poll 50 0.1 bus_says silenced 1 || fail "the program did not open its own connection"
expect_screen idle stuck-idle
end_lyrabar TERM

# --- a bus that answers the first connection only: the probe's. Qt's screen-reader bridge then
# waits on the main thread for a greeting that never comes, so no panel shows; SIGTERM still
# ends the program within a second
start_bus "$real_bus" --first-only
launch_lyrabar
poll 50 0.1 bus_says silenced 1 || fail "the program opened no second connection"
end_lyrabar TERM

echo "e2e: passed; screenshots in $shots"
