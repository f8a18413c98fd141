#!/usr/bin/env bash
# A second start on Wayland: on a private headless sway and session bus, the second Lyrabar
# exits 0 with one line saying that Lyrabar already runs, and the first opens its menu under
# its item as if clicked, though no click came. As root, everything runs as an unprivileged
# account.
#   second_start_on_sway.sh LYRABAR PROBE INPUT SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

if [[ -z ${LYRABAR_WAYLAND_WORK:-} ]]; then
  here=$(dirname "${BASH_SOURCE[0]}")
  # shellcheck source=SCRIPTDIR/../../scripts/headless.sh
  source "$here/../../scripts/headless.sh"
  # shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
  source "$here/../../scripts/wayland.sh"
  wayland_run_staged "$0" "$1" "$2" "$3" "$4" sway swaymsg grim jq setpriv dbus-run-session convert
fi

lyrabar=$1
probe=$2
input=$3
shots=$4
work=$LYRABAR_WAYLAND_WORK
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$work/stage/headless.sh"
# shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
source "$work/stage/wayland.sh"

lyrabar_pid=''
cleanup() { headless_stop_all "$lyrabar_pid" "$wayland_input_pid" "$wayland_sway_pid"; }
trap cleanup EXIT
log=$shots/lyrabar.log
fail() { headless_fail "e2e: FAIL:" "$log" "$*"; }

wayland_start "$work" 1024x768 || fail "sway did not start"
wayland_input_start "$input" || fail "the virtual pointer and keyboard did not start"
# The pointer waits far from the strip and from where the menu hangs.
wayland_input move 4 764 || fail "the pointer did not move"
last_seen=
screen_shows() {
  local states
  read -ra states <<<"$1"
  wayland_shot "$shots/$2.png" || return 1
  last_seen=$("$probe" "$shots/$2.png" "${states[@]}")
}

mkdir -p "$XDG_CONFIG_HOME/lyrabar"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
LYRABAR_DESKTOP=wayland "$lyrabar" >>"$log" 2>&1 &
lyrabar_pid=$!
headless_poll 50 0.2 screen_shows "idle nomenu" before || fail "no strip ($last_seen)"

LYRABAR_DESKTOP=wayland timeout 10 "$lyrabar" >"$shots/second.log" 2>&1
status=$?
((status == 0)) || fail "the second start exited with $status: $(cat "$shots/second.log")"
grep -q 'Lyrabar already runs' "$shots/second.log" ||
  fail "the second start did not say that Lyrabar runs: $(cat "$shots/second.log")"
echo "e2e: second start: $(cat "$shots/second.log")"
headless_poll 50 0.2 screen_shows "menu highlighted" menu-opened ||
  fail "the first did not open its menu ($last_seen); see $shots/menu-opened.png"
echo "e2e: the first opened its menu"
wayland_keys Escape || fail "the keyboard could not send Escape"
headless_poll 50 0.2 screen_shows nomenu menu-closed || fail "the menu did not close on Escape"
kill -0 "$lyrabar_pid" 2>/dev/null || fail "the first instance has gone"
exit 0
