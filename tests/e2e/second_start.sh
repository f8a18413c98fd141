#!/usr/bin/env bash
# A second start in the same session: on a private X server and session bus, the second
# Lyrabar exits 0 at once with one line saying that Lyrabar already runs, and the first opens
# its menu as if clicked, still the only strip. Without a bus the lock file in the runtime folder
# decides, per display: a second start there exits the same way, while a start on another
# display, a session of its own, shows its strip. The first without a bus says so on stderr; a
# dangling link in the lock's place is replaced, not followed; without a runtime folder as well
# the strip shows and says that a second start cannot be detected.
# While the first asks its first-run question, no menu opens over it.
# A program that holds the bus name, or inherits it from the bus's queue when Lyrabar ends, is
# not taken for Lyrabar: the next start shows its strip and names the holder and its process, as
# --open-menu does.
#   second_start.sh LYRABAR PROBE SCREENSHOT_DIR NAME_HOLDER
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/headless.sh"

lyrabar=$1
probe=$2
shots=$3
holder=$4
import=/usr/bin/import

headless_require Xvfb dbus-daemon xdotool xprop "$import"

work=$(mktemp -d)
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.log
bus_pid='' first_pid='' other_pid='' other_xvfb_pid='' holder_pid=''
cleanup() {
  headless_stop_all "$first_pid" "$other_pid" "$holder_pid" "$bus_pid" "$other_xvfb_pid" \
    "$headless_xvfb_pid"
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

# --- another program with the name, held or inherited from its queue, is not Lyrabar
# hold_name hold|queue: the holder, until it says it has the name or waits for it.
hold_name() {
  : >"$work/holder.out"
  DBUS_SESSION_BUS_ADDRESS=$address "$holder" org.lyrabar.Lyrabar "$1" >"$work/holder.out" 2>&1 &
  holder_pid=$!
  said_holder() { [[ -s $work/holder.out ]]; }
  headless_poll 50 0.1 said_holder || fail "the name holder said nothing"
}
# named_holder LOG: the start said that the holder's process has the name.
named_holder() {
  grep -q "org.lyrabar.Lyrabar is held by :[0-9.]* (process $holder_pid)" "$shots/$1"
}
hold_name hold
grep -qx owner "$work/holder.out" || fail "the holder did not get the name: $(cat "$work/holder.out")"
start_first first-foreign.log DBUS_SESSION_BUS_ADDRESS="$address"
headless_poll 50 0.1 named_holder first-foreign.log ||
  fail "the holder was not named: $(cat "$shots/first-foreign.log")"
DBUS_SESSION_BUS_ADDRESS=$address timeout 10 "$lyrabar" --open-menu 2>"$shots/open-menu-foreign.log"
status=$?
((status == 1)) || fail "--open-menu to the holder exited with $status"
named_holder open-menu-foreign.log && grep -q 'which is not Lyrabar' "$shots/open-menu-foreign.log" ||
  fail "--open-menu did not name the holder: $(cat "$shots/open-menu-foreign.log")"
headless_stop "$first_pid" || fail "the start beside the holder did not end cleanly"
headless_stop "$holder_pid"
first_pid='' holder_pid=''

start_first first-queued.log DBUS_SESSION_BUS_ADDRESS="$address"
hold_name queue
grep -qx queued "$work/holder.out" || fail "the holder did not queue: $(cat "$work/holder.out")"
headless_stop "$first_pid" || fail "the first did not end cleanly"
start_first after-queue.log DBUS_SESSION_BUS_ADDRESS="$address"
headless_poll 50 0.1 named_holder after-queue.log ||
  fail "the heir of the name was not named: $(cat "$shots/after-queue.log")"
headless_stop "$first_pid" || fail "the start after the queue did not end cleanly"
headless_stop "$holder_pid"
first_pid='' holder_pid=''
echo "e2e: a program holding the name, or inheriting it from its queue, is not taken for Lyrabar"

# --- without a bus: the lock file decides, per display, and is never reached through a link
# An address where nothing answers, not none: with none and a display, libdbus would start a
# bus through the X server (dbus-x11).
nobus=(DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus")
lock=$XDG_RUNTIME_DIR/lyrabar-$DISPLAY.lock
mkdir -p "$work/elsewhere"
ln -sfn "$work/elsewhere/target" "$lock"
start_first first-nobus.log "${nobus[@]}"
[[ ! -e $work/elsewhere/target ]] || fail "the lock's dangling link was followed"
[[ -f $lock && ! -L $lock ]] || fail "the lock's link was not replaced by a file"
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

# --- without a lock and without a bus, the strip shows, and a later start cannot find it
start_first first-alone.log -u XDG_RUNTIME_DIR "${nobus[@]}"
grep -q 'second start in this session cannot be detected' "$shots/first-alone.log" ||
  fail "no word that a second start cannot be detected: $(cat "$shots/first-alone.log")"
headless_stop "$first_pid" || fail "the lone instance did not end cleanly"
first_pid=
echo "e2e: without a lock or a bus, the strip shows and says a second start cannot be found"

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
