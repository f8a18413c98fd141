#!/usr/bin/env bash
# Lyrabar on a session bus that takes the connection and does not answer, or answers only the
# greeting: the panel shows the note symbol at once, SIGTERM, SIGINT and SIGHUP end the program
# within a second with status 0, and a bus that answers late brings the player in as usual.
#   silent_bus.sh LYRABAR PROBE STALLED_BUS SCREENSHOT_DIR
# The buses are lyrabar_e2e_stalled_bus: silent for good, or holding its clients until SIGUSR1
# and then joining them to a real bus daemon. Every wait is a bounded poll for a condition;
# every process started here is ended on exit.
set -uo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/headless.sh"

lyrabar=$1
probe=$2
stalled_bus=$3
shots=$4
import=/usr/bin/import

headless_require Xvfb dbus-daemon mpv ffmpeg playerctl xdotool xprop "$import" \
  "$headless_mpris_script"

work=$(mktemp -d)
mkdir -p "$shots" "$work/config/lyrabar"
rm -f "$shots"/*.png "$shots"/*.log
daemon_pid='' bus_pid='' mpv_pid='' lyrabar_pid=''

cleanup() {
  headless_stop_all "$lyrabar_pid" "$mpv_pid" "$bus_pid" "$daemon_pid" "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { headless_fail "e2e: FAIL:" "$shots/lyrabar.log" "$*"; }

last_seen=
screen_shows() {
  local states file=$shots/$2.png
  read -ra states <<<"$1"
  "$import" -window root "$file" 2>/dev/null || return 1
  last_seen=$("$probe" "$file" "${states[@]}")
}
expect_screen() {
  headless_poll 50 0.2 screen_shows "$1" "$2" || fail "$1 not seen ($last_seen); see $shots/$2.png"
  echo "e2e: $2: $1: $last_seen"
}

# --- the X server; headless_display's own message is dropped: fail gives it, with the prefix
headless_display "$work" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
unset AT_SPI_BUS_ADDRESS
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"

# --- the buses: a real daemon for the player, and the stalled one for the program
real_bus=$work/real-bus
dbus-daemon --config-file="$headless_bus_conf" --nofork --address="unix:path=$real_bus" 2>"$work/daemon.log" &
daemon_pid=$!
socket_ready() { [[ -S $1 ]]; }
headless_poll 100 0.1 socket_ready "$real_bus" ||
  fail "dbus-daemon did not start: $(cat "$work/daemon.log")"
stalled=$work/stalled-bus
# start_bus [ARGUMENTS...]: a fresh stalled bus at $stalled, its lines in $work/bus.log.
start_bus() {
  headless_stop "$bus_pid"
  rm -f "$stalled"
  "$stalled_bus" "$stalled" "$@" >"$work/bus.log" 2>&1 &
  bus_pid=$!
  headless_poll 100 0.1 socket_ready "$stalled" ||
    fail "the stalled bus did not start: $(cat "$work/bus.log")"
}
bus_says() { [[ $(grep -cx "$1" "$work/bus.log") -ge $2 ]]; }

# launch_lyrabar: the program on the stalled bus; start_lyrabar: and its panel appears.
launch_lyrabar() {
  DBUS_SESSION_BUS_ADDRESS=unix:path=$stalled LYRABAR_PLAYER=mpv "$lyrabar" \
    >>"$shots/lyrabar.log" 2>&1 &
  lyrabar_pid=$!
}
start_lyrabar() {
  launch_lyrabar
  headless_poll 100 0.1 headless_panel >/dev/null || fail "no panel window appeared"
}
# end_lyrabar SIGNAL: the program ends within one second, with status 0.
end_lyrabar() {
  kill -"$1" "$lyrabar_pid"
  exited() { ! kill -0 "$lyrabar_pid" 2>/dev/null; }
  headless_poll 20 0.05 exited || fail "lyrabar did not end within a second of SIG$1"
  wait "$lyrabar_pid"
  local status=$?
  lyrabar_pid=
  ((status == 0)) || fail "lyrabar exited with $status on SIG$1"
  echo "e2e: SIG$1 ended it with status 0"
}

# --- a bus that never answers: the note symbol, and either signal ends the program
start_bus
start_lyrabar
headless_poll 50 0.1 bus_says held 1 || fail "the program did not connect to the bus"
expect_screen "idle nomenu" silent-idle
end_lyrabar TERM
start_lyrabar
expect_screen idle silent-idle-again
end_lyrabar INT

# --- a bus that answers the greeting and nothing after it counts as silent: the panel shows at
# once, instead of after the screen-reader bridge's first call has timed out
start_bus "$real_bus" --hello-only
start_lyrabar
expect_screen "idle nomenu" greeting-only-idle
end_lyrabar HUP

# --- a bus that answers late: until then the note symbol; then the player is followed
ffmpeg -nostdin -loglevel error -f lavfi -i "sine=frequency=440:duration=60" \
  -metadata title="Tone After a Long Silence" -metadata artist="Test Tones" \
  -c:a libvorbis "$work/track.ogg" || fail "ffmpeg could not make the track"
start_bus "$real_bus"
start_lyrabar
headless_poll 50 0.1 bus_says held 1 || fail "the program did not connect to the bus"
expect_screen idle held-idle
kill -USR1 "$bus_pid"
# The probe, joined, and then the program's own connection.
headless_poll 50 0.1 bus_says joined 2 || fail "the program did not connect once the bus answered"
DBUS_SESSION_BUS_ADDRESS=unix:path=$real_bus mpv --no-config --no-terminal --no-video --ao=null \
  --idle=no --loop-file=inf --script="$headless_mpris_script" "$work/track.ogg" >"$work/mpv.log" 2>&1 &
mpv_pid=$!
player_is() { DBUS_SESSION_BUS_ADDRESS=unix:path=$real_bus headless_player_is "$1"; }
headless_poll 100 0.1 player_is Playing ||
  fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
expect_screen playing late-playing
DBUS_SESSION_BUS_ADDRESS=unix:path=$real_bus playerctl -p mpv pause
headless_poll 50 0.1 player_is Paused || fail "mpv did not pause"
expect_screen paused late-paused
end_lyrabar TERM
headless_stop "$mpv_pid"
mpv_pid=

# --- a bus that answers the first connection and then falls silent: the program's own
# connection is stuck inside the bus library, and SIGTERM still ends it
start_bus "$real_bus" --later-silent
start_lyrabar
headless_poll 50 0.1 bus_says held 1 || fail "the program did not connect to the bus"
kill -USR1 "$bus_pid"
headless_poll 50 0.1 bus_says silenced 1 || fail "the program did not open its own connection"
expect_screen idle stuck-idle
end_lyrabar TERM

# --- a bus that answers the first connection only: the probe's. Qt's screen-reader bridge then
# waits on the main thread for a greeting that never comes, so no panel shows; SIGTERM still
# ends the program within a second
start_bus "$real_bus" --first-only
launch_lyrabar
headless_poll 50 0.1 bus_says silenced 1 || fail "the program opened no second connection"
end_lyrabar TERM

echo "e2e: passed; screenshots in $shots"
