#!/usr/bin/env bash
# A second start in the same session: on a private X server and session bus, the second
# Lyrabar exits 0 at once with one line saying that Lyrabar already runs, and the first opens
# its menu as if clicked, still the only strip. Without a bus the lock file in the runtime folder
# decides, per display: a second start there exits the same way, while a start on another
# display, a session of its own, shows its strip. The first without a bus says so on stderr.
# While the first asks its first-run question, no menu opens over it.
#   second_start.sh LYRABAR PROBE SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/headless.sh"

lyrabar=$1
probe=$2
shots=$3
import=/usr/bin/import

headless_require Xvfb dbus-daemon xdotool xprop "$import"

work=$(mktemp -d)
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.log
bus_pid='' first_pid='' other_pid='' other_xvfb_pid=''
cleanup() {
  headless_stop_all "$first_pid" "$other_pid" "$bus_pid" "$other_xvfb_pid" "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { headless_fail "e2e: FAIL:" "$shots/first.log" "$*"; }

headless_display "$work" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
mkdir -p "$XDG_CONFIG_HOME/lyrabar"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
dbus-daemon --config-file="$headless_bus_conf" --nofork --print-address=3 3>"$work/bus" 2>/dev/null &
bus_pid=$!
addressed() { [[ -s $work/bus ]]; }
headless_poll 50 0.1 addressed || fail "no private session bus"
address=$(head -n1 "$work/bus")

docks() { headless_windows_of DOCK | wc -l; }
one_dock() { [[ $(docks) == 1 ]]; }
last_seen=
# shows STATE NAME: the root window's picture, kept as NAME.png, matches STATE.
shows() {
  local states
  read -ra states <<<"$1"
  "$import" -window root "$shots/$2.png" 2>/dev/null &&
    last_seen=$("$probe" "$shots/$2.png" "${states[@]}")
}

# start_first LOG [VARIABLE=VALUE...]: the first instance, until its strip is shown.
start_first() {
  local log=$1
  shift
  env "$@" "$lyrabar" >"$shots/$log" 2>&1 &
  first_pid=$!
  headless_poll 100 0.1 one_dock || fail "no strip from the first start"
}
# second_start LOG [VARIABLE=VALUE...]: another start, which must end by itself with status 0
# and one line on standard output saying that Lyrabar already runs.
second_start() {
  local log=$1 status
  shift
  env "$@" timeout 10 "$lyrabar" >"$shots/$log" 2>"$shots/$log.err"
  status=$?
  ((status == 0)) || fail "the second start exited with $status: $(cat "$shots/$log" "$shots/$log.err")"
  [[ $(wc -l <"$shots/$log") == 1 ]] && grep -q 'Lyrabar already runs' "$shots/$log" ||
    fail "the second start did not say that Lyrabar runs: $(cat "$shots/$log")"
  echo "e2e: second start: $(cat "$shots/$log")"
}

# --- with the session bus: the first opens its menu, and stays the only strip
start_first first.log DBUS_SESSION_BUS_ADDRESS="$address"
headless_poll 20 0.2 shows nomenu before || fail "a menu is open before the second start"
second_start second.log DBUS_SESSION_BUS_ADDRESS="$address"
grep -q 'its menu is open there' "$shots/second.log" || fail "the second start did not reach the first"
headless_poll 50 0.2 shows "menu highlighted" menu-opened ||
  fail "the first did not open its menu ($last_seen); see $shots/menu-opened.png"
one_dock || fail "$(docks) strips after the second start"
echo "e2e: the first opened its menu; one strip"
xdotool key Escape
headless_poll 50 0.2 shows nomenu menu-closed || fail "the menu did not close on Escape"
kill -0 "$first_pid" 2>/dev/null || fail "the first instance has gone"
headless_stop "$first_pid" || fail "the first instance did not end cleanly"
first_pid=

# --- without a bus: the lock file decides, per display. An address where nothing answers, not
# none: with none and a display, libdbus would start a bus through the X server (dbus-x11).
nobus=(DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus")
start_first first-nobus.log "${nobus[@]}"
no_bus_said() { grep -q 'session bus at .* cannot be reached.*players cannot be found' "$shots/first-nobus.log"; }
headless_poll 50 0.1 no_bus_said || fail "no word of the missing bus: $(cat "$shots/first-nobus.log")"
second_start second-nobus.log "${nobus[@]}"
one_dock || fail "$(docks) strips after the second start without a bus"

Xvfb -displayfd 4 -screen 0 800x600x24 -nolisten tcp -noreset 4>"$work/other-display" \
  2>/dev/null &
other_xvfb_pid=$!
named() { grep -q '^[0-9]' "$work/other-display" 2>/dev/null; }
headless_poll 100 0.1 named || fail "the second Xvfb did not start"
other=:$(head -n1 "$work/other-display")
env "${nobus[@]}" DISPLAY="$other" "$lyrabar" >"$shots/other-session.log" 2>&1 &
other_pid=$!
other_dock() { DISPLAY=$other headless_windows_of DOCK | grep -q .; }
headless_poll 100 0.1 other_dock || fail "no strip on another display: $(cat "$shots/other-session.log")"
echo "e2e: another display shows a strip of its own"
headless_stop_all "$first_pid" "$other_pid"
first_pid='' other_pid=''

# --- while the first-run question waits for its answer, no menu opens over it
rm -f "$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
start_first first-question.log DBUS_SESSION_BUS_ADDRESS="$address"
dialog() { headless_windows_of DIALOG | grep -q .; }
headless_poll 50 0.1 dialog || fail "no first-run question on a fresh configuration"
second_start second-question.log DBUS_SESSION_BUS_ADDRESS="$address"
headless_poll 10 0.2 shows menu menu-over-question &&
  fail "a menu opened over the first-run question; see $shots/menu-over-question.png"
dialog || fail "the first-run question went away"
echo "e2e: no menu over the first-run question"
exit 0
