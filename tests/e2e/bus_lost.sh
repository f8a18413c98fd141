#!/usr/bin/env bash
# The session bus going away under a running Lyrabar, on a private X server: the strip drops
# the player at once (the note symbol), says so in one line, and runs on; a new bus daemon at
# the same address brings back the name org.lyrabar.Lyrabar and the player, and --open-menu
# reaches the strip again. Then the X server goes: Lyrabar ends with status 1 and a line of its
# own.
#   bus_lost.sh LYRABAR PROBE FAKE_PLAYER SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/headless.sh"

lyrabar=$1
probe=$2
fake_player=$3
shots=$4
import=/usr/bin/import

headless_require Xvfb dbus-daemon busctl xdotool xprop "$import"

work=$(mktemp -d)
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.log
bus_pid='' fake_pid='' lyrabar_pid=''
cleanup() {
  headless_stop_all "$lyrabar_pid" "$fake_pid" "$bus_pid" "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
log=$shots/lyrabar.log
fail() { headless_fail "e2e: FAIL:" "$log" "$*"; }

headless_display "$work" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
mkdir -p "$XDG_CONFIG_HOME/lyrabar"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
socket=$XDG_RUNTIME_DIR/bus
export DBUS_SESSION_BUS_ADDRESS=unix:path=$socket

# start_bus: a bus daemon at the one address, and a fake player on it playing TITLE.
start_bus() {
  dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" 2>>"$work/daemon.log" &
  bus_pid=$!
  listening() { busctl --address="$DBUS_SESSION_BUS_ADDRESS" list >/dev/null 2>&1; }
  headless_poll 100 0.1 listening || fail "dbus-daemon did not start: $(cat "$work/daemon.log")"
  "$fake_player" fake "$1" >>"$work/fake.log" 2>&1 &
  fake_pid=$!
}
property() {
  busctl --address="$DBUS_SESSION_BUS_ADDRESS" get-property org.lyrabar.Lyrabar \
    /org/lyrabar/Lyrabar org.lyrabar.Lyrabar "$1" 2>/dev/null | sed -e 's/^s "//' -e 's/"$//'
}
property_is() { [[ $(property "$1") == "$2" ]]; }
last_seen=
screen_shows() {
  local states
  read -ra states <<<"$1"
  "$import" -window root "$shots/$2.png" 2>/dev/null || return 1
  last_seen=$("$probe" "$shots/$2.png" "${states[@]}")
}
expect_screen() {
  headless_poll 50 0.2 screen_shows "$1" "$2" || fail "$1 not seen ($last_seen); see $shots/$2.png"
  echo "e2e: $2: $1: $last_seen"
}
running() { kill -0 "$lyrabar_pid" 2>/dev/null; }
lost_lines() { grep -c 'session bus .* went away' "$log"; }

start_bus "First Tune"
"$lyrabar" >"$log" 2>&1 &
lyrabar_pid=$!
headless_poll 100 0.1 headless_panel >/dev/null || fail "no strip"
headless_poll 50 0.1 property_is Title "First Tune" || fail "the strip did not follow the player"
expect_screen "playing nomenu" first-playing

# --- the bus daemon dies: the player is dropped at once, with one line, and the strip runs on
kill -KILL "$bus_pid"
wait "$bus_pid" 2>/dev/null
bus_pid=
headless_stop "$fake_pid"
fake_pid=
rm -f "$socket"
said_once() { (($(lost_lines) == 1)); }
headless_poll 50 0.1 said_once || fail "the loss was not said in one line"
expect_screen "idle nomenu" bus-gone
running || fail "lyrabar ended with the bus"
echo "e2e: the bus went: $(grep 'went away' "$log")"
# With no bus at the address the tries back off; the strip stays as it is meanwhile.
headless_poll 15 0.2 false
running || fail "lyrabar ended while the bus was away"

# --- a new daemon at the same address: the name and the player come back
start_bus "Second Tune"
headless_poll 150 0.2 property_is Title "Second Tune" ||
  fail "the strip did not take the name again and follow the player ('$(property Title)')"
expect_screen "playing nomenu" second-playing
timeout 10 "$lyrabar" --open-menu >"$work/open.log" 2>&1 ||
  fail "--open-menu did not reach the strip: $(cat "$work/open.log")"
expect_screen menu menu-opened
xdotool key Escape
expect_screen nomenu menu-closed
(($(lost_lines) == 1)) || fail "the loss was said $(lost_lines) times"
echo "e2e: a new bus brought back the name and the player"

# --- the X server ends: status 1 and the program's own line
headless_stop "$headless_xvfb_pid"
headless_xvfb_pid=
headless_poll 50 0.1 eval '! running' || fail "lyrabar outlived its X server"
wait "$lyrabar_pid"
status=$?
lyrabar_pid=
((status == 1)) || fail "lyrabar exited with $status when its X server ended"
grep -q '^lyrabar: the X server of display .* has gone' "$log" ||
  fail "lyrabar did not say that its X server had gone"
! grep -q 'X11 connection broke' "$log" || fail "Qt's own line was printed as well"
echo "e2e: the X server went: status 1, $(grep 'X server' "$log")"
exit 0
