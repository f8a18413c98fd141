#!/usr/bin/env bash
# The track notices against mpv, on a private X server and session bus with no notification
# server, read from what reaches org.freedesktop.Notifications: with "Notify on New Track" on,
# nothing for the track playing at start, then for the next track one notice with its title
# (after the server was asked what it shows); with it off, not one message, so that no
# notification server is started for nothing.
#   notices.sh LYRABAR OUTPUT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/headless.sh"

lyrabar=$1
out=$2

headless_require Xvfb dbus-daemon dbus-monitor mpv ffmpeg playerctl "$headless_mpris_script"

work=$(mktemp -d)
mkdir -p "$out"
rm -f "$out"/*.log "$out"/*.txt
bus_pid='' monitor_pid='' mpv_pid='' lyrabar_pid=''
cleanup() {
  headless_stop_all "$lyrabar_pid" "$mpv_pid" "$monitor_pid" "$bus_pid" "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { headless_fail "e2e: FAIL:" "$out/lyrabar.log" "$*"; }

headless_display "$work" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
conf=$XDG_CONFIG_HOME/lyrabar/lyrabar.conf
mkdir -p "$(dirname "$conf")"
headless_track "$work/first.ogg" "First Tone" || fail "ffmpeg could not make the track"
headless_track "$work/second.ogg" "Second Tone" 60 660 || fail "ffmpeg could not make the track"

# calls FILE: the methods called on the notification service, one a line.
calls() { sed -n 's/^method call .*member=\([A-Za-z]*\).*/\1/p' "$1"; }

# session NOTICES: a bus of its own, its traffic to the notification service kept in
# $out/NOTICES.txt, mpv and Lyrabar with the option given; playing the first track.
session() {
  printf '[General]\nshownLaunchAtLoginPrompt=true\nnotifyOnNewTrack=%s\n' "$1" >"$conf"
  rm -f "$work/bus"
  dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>/dev/null &
  bus_pid=$!
  addressed() { [[ -s $work/bus ]]; }
  headless_poll 50 0.1 addressed || fail "no private session bus"
  DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
  export DBUS_SESSION_BUS_ADDRESS
  monitor=$out/$1.txt
  dbus-monitor "destination='org.freedesktop.Notifications'" >"$monitor" 2>&1 &
  monitor_pid=$!
  listening() { grep -q NameAcquired "$monitor"; }
  headless_poll 50 0.1 listening || fail "dbus-monitor did not start: $(cat "$monitor")"
  headless_mpv "$work/mpv.log" "$work/first.ogg" "$work/second.ogg" ||
    fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
  mpv_pid=$headless_mpv_pid
  "$lyrabar" >>"$out/lyrabar.log" 2>&1 &
  lyrabar_pid=$!
  headless_poll 100 0.1 headless_panel >/dev/null || fail "no strip"
  shows() { [[ $(strip_title) == "$1" ]]; }
  headless_poll 50 0.1 shows "First Tone" || fail "the strip never showed the first track"
}
strip_title() {
  busctl --address="$DBUS_SESSION_BUS_ADDRESS" get-property org.lyrabar.Lyrabar \
    /org/lyrabar/Lyrabar org.lyrabar.Lyrabar Title 2>/dev/null | sed -e 's/^s "//' -e 's/"$//'
}
end_session() {
  headless_stop_all "$lyrabar_pid" "$mpv_pid" "$monitor_pid" "$bus_pid"
  lyrabar_pid='' mpv_pid='' monitor_pid='' bus_pid=''
}
# quiet SECONDS×5: nothing more reaches the service for that long.
quiet() {
  local before i
  before=$(calls "$monitor" | wc -l)
  for ((i = 0; i < $1; i++)); do
    (($(calls "$monitor" | wc -l) == before)) || return 1
    sleep 0.2
  done
}

# --- on: nothing for the track at start; the next track is told once, by its title
session true
quiet 5 || fail "a message at start: $(calls "$monitor")"
[[ -z $(calls "$monitor") ]] || fail "the track playing at start was told: $(calls "$monitor")"
playerctl -p mpv next
notified() { calls "$monitor" | grep -qx Notify; }
headless_poll 50 0.1 notified || fail "the next track was not told"
quiet 5 || fail "more than one notice: $(calls "$monitor")"
[[ $(calls "$monitor" | tr '\n' ' ') == "GetCapabilities Notify " ]] ||
  fail "the service was sent: $(calls "$monitor" | tr '\n' ' ')"
grep -q 'string "Second Tone"' "$monitor" || fail "the notice was not titled: $(cat "$monitor")"
echo "e2e: notices on: $(calls "$monitor" | tr '\n' ' ')for the next track alone"
end_session

# --- off: not one message, at start or for the next track
session false
playerctl -p mpv next
shows_second() { [[ $(strip_title) == "Second Tone" ]]; }
headless_poll 50 0.1 shows_second || fail "the strip did not follow the next track"
quiet 5 || fail "a message with notices off: $(calls "$monitor")"
[[ -z $(calls "$monitor") ]] || fail "with notices off the service was sent: $(calls "$monitor")"
echo "e2e: notices off: nothing reached the notification service"
exit 0
