#!/usr/bin/env bash
# The session bus going away under Lyrabar on Wayland (a private headless sway): the strip drops
# the player at once (the note symbol), says so in one line and runs on, instead of ending; a
# new bus daemon at the same address brings back the name org.lyrabar.Lyrabar and the player,
# and --open-menu reaches the strip. Then the compositor goes: Lyrabar ends with status 1 and a
# line of its own. As root, everything runs as an unprivileged account.
#   bus_lost_on_sway.sh LYRABAR PROBE FAKE_PLAYER SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

if [[ -z ${LYRABAR_WAYLAND_WORK:-} ]]; then
  here=$(dirname "${BASH_SOURCE[0]}")
  # shellcheck source=SCRIPTDIR/../../scripts/headless.sh
  source "$here/../../scripts/headless.sh"
  # shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
  source "$here/../../scripts/wayland.sh"
  wayland_run_staged "$0" "$1" "$2" "$3" "$4" sway swaymsg grim jq setpriv dbus-run-session \
    dbus-daemon busctl convert
fi

lyrabar=$1
probe=$2
fake_player=$3
shots=$4
work=$LYRABAR_WAYLAND_WORK
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$work/stage/headless.sh"
# shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
source "$work/stage/wayland.sh"

bus_pid='' fake_pid='' lyrabar_pid=''
cleanup() { headless_stop_all "$lyrabar_pid" "$fake_pid" "$bus_pid" "$wayland_sway_pid"; }
trap cleanup EXIT
log=$shots/lyrabar.log
fail() { headless_fail "e2e: FAIL:" "$log" "$*"; }

wayland_start "$work" 1024x768 || fail "sway did not start"
mkdir -p "$XDG_CONFIG_HOME/lyrabar"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
# A bus of the script's own, in place of the one the script runs under, so that it can end.
socket=$XDG_RUNTIME_DIR/lost-bus
export DBUS_SESSION_BUS_ADDRESS=unix:path=$socket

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
  wayland_shot "$shots/$2.png" || return 1
  last_seen=$("$probe" "$shots/$2.png" "${states[@]}")
}
expect_screen() {
  headless_poll 50 0.2 screen_shows "$1" "$2" || fail "$1 not seen ($last_seen); see $shots/$2.png"
  echo "e2e: $2: $1: $last_seen"
}
running() { kill -0 "$lyrabar_pid" 2>/dev/null; }
lost_lines() { grep -c 'session bus .* went away' "$log"; }

start_bus "First Tune"
LYRABAR_DESKTOP=wayland "$lyrabar" >"$log" 2>&1 &
lyrabar_pid=$!
headless_poll 100 0.1 property_is Title "First Tune" || fail "the strip did not follow the player"
expect_screen "playing nomenu" first-playing

# --- the bus daemon dies: GLib's shared connection must not end the program
kill -KILL "$bus_pid"
wait "$bus_pid" 2>/dev/null
bus_pid=
headless_stop "$fake_pid"
fake_pid=
rm -f "$socket"
said_once() { (($(lost_lines) == 1)); }
headless_poll 50 0.1 said_once || fail "the loss was not said in one line (running: $(running && echo yes || echo no))"
expect_screen "idle nomenu" bus-gone
headless_poll 15 0.2 false
running || fail "lyrabar ended with the bus"
echo "e2e: the bus went: $(grep 'went away' "$log")"

# --- a new daemon at the same address: the name and the player come back
start_bus "Second Tune"
headless_poll 150 0.2 property_is Title "Second Tune" ||
  fail "the strip did not take the name again and follow the player ('$(property Title)')"
expect_screen "playing nomenu" second-playing
LYRABAR_DESKTOP=wayland timeout 10 "$lyrabar" --open-menu >"$work/open.log" 2>&1 ||
  fail "--open-menu did not reach the strip: $(cat "$work/open.log")"
expect_screen menu menu-opened
(($(lost_lines) == 1)) || fail "the loss was said $(lost_lines) times"
echo "e2e: a new bus brought back the name and the player"

# --- the compositor ends: status 1 and the program's own line
headless_stop "$wayland_sway_pid"
wayland_sway_pid=
headless_poll 50 0.1 eval '! running' || fail "lyrabar outlived its compositor"
wait "$lyrabar_pid"
status=$?
lyrabar_pid=
((status == 1)) || fail "lyrabar exited with $status when its compositor ended"
grep -q '^lyrabar: the Wayland compositor .* has gone' "$log" ||
  fail "lyrabar did not say that its compositor had gone"
! grep -q '^Gdk-Message' "$log" || fail "GDK's own line was printed as well"
echo "e2e: the compositor went: status 1, $(grep 'compositor' "$log")"
exit 0
