#!/usr/bin/env bash
# Two Lyrabars of one user on two displays, each with a session bus of its own, share one
# settings file, which the user also edits while both run: every change reaches the file and none
# undoes another's, and the user's other lines (a foreign section, an unknown key with a control
# character, a comment, no final newline) stay as they were.
#   shared_settings.sh LYRABAR FAKE_PLAYER LOG_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/headless.sh"

lyrabar=$1
fake_player=$2
logs=$3

headless_require Xvfb dbus-daemon xdotool xprop

work=$(mktemp -d)
mkdir -p "$logs"
rm -f "$logs"/*.log
pids=() lyrabars=()
cleanup() {
  headless_stop_all "${pids[@]}" "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { headless_fail "e2e: FAIL:" "" "$* (logs in $logs)"; }

headless_display "$work" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
first=$DISPLAY
Xvfb -displayfd 4 -screen 0 800x600x24 -nolisten tcp -noreset 4>"$work/second-display" \
  2>/dev/null &
pids+=($!)
named() { grep -q '^[0-9]' "$work/second-display" 2>/dev/null; }
headless_poll 100 0.1 named || fail "the second Xvfb did not start"
second=:$(head -n1 "$work/second-display")

# bus NAME: a session bus of its own, its address in $work/NAME.
bus() {
  dbus-daemon --session --nofork --print-address=3 3>"$work/$1" 2>/dev/null &
  pids+=($!)
  addressed() { [[ -s $work/$1 ]]; }
  headless_poll 50 0.1 addressed "$1" || fail "no session bus $1"
}
bus first-bus
bus second-bus
first_bus=$(head -n1 "$work/first-bus")
second_bus=$(head -n1 "$work/second-bus")

conf=$XDG_CONFIG_HOME/lyrabar/lyrabar.conf
mkdir -p "$(dirname "$conf")"
printf '[General]\nmaxWidth=300\nmine=a\001b\n; my note\n[Other]\nkept=yes' >"$conf"

DBUS_SESSION_BUS_ADDRESS=$first_bus "$fake_player" one "One Tune" >"$logs/fake.log" 2>&1 &
pids+=($!)

# start DISPLAY BUS LOG: a Lyrabar there, until its first-run question shows.
start() {
  DISPLAY=$1 DBUS_SESSION_BUS_ADDRESS=$2 "$lyrabar" >"$logs/$3" 2>&1 &
  pids+=($!)
  lyrabars+=($!)
  asks() { DISPLAY=$1 headless_windows_of DIALOG | grep -q .; }
  headless_poll 100 0.1 asks "$1" || fail "no first-run question on $1: $(cat "$logs/$3")"
}
# answer DISPLAY: No to the first-run question there.
answer() {
  local dialog
  dialog=$(DISPLAY=$1 headless_windows_of DIALOG | head -n1)
  DISPLAY=$1 xdotool windowfocus --sync "$dialog" key Escape
  gone() { [[ -z $(DISPLAY=$1 headless_windows_of DIALOG) ]]; }
  headless_poll 50 0.1 gone "$1" || fail "the first-run question on $1 did not close"
}
has() { grep -qxF "$1" "$conf"; }

start "$first" "$first_bus" first.log
start "$second" "$second_bus" second.log
answer "$first"
headless_poll 50 0.1 has shownLaunchAtLoginPrompt=true || fail "the first's answer was not kept"

# The user's edit while both run, in place as an editor saving over the file does.
sed -i 's/^maxWidth=300$/maxWidth=300\nshowAlbum=true/' "$conf"
DISPLAY=$first DBUS_SESSION_BUS_ADDRESS=$first_bus timeout 10 "$lyrabar" --next-player ||
  fail "--next-player did not reach the first"
headless_poll 50 0.1 has player=one || fail "the first's choice was not kept: $(cat "$conf")"
# The second never chose a player, nor saw the edit before it started.
answer "$second"
# Ended, so that whatever either had still to write is in the file.
for pid in "${lyrabars[@]}"; do headless_stop "$pid" || fail "a Lyrabar did not end cleanly"; done

expected=$(printf '[General]\nmaxWidth=300\nshowAlbum=true\nmine=a\001b\nshownLaunchAtLoginPrompt=true\nplayer=one\n; my note\n[Other]\nkept=yes')
[[ $(cat "$conf") == "$expected" ]] || fail "the shared file lost something: $(cat -A "$conf")"
[[ $(find "$(dirname "$conf")" -type f | wc -l) == 1 ]] || fail "files beside it: $(ls -A "$(dirname "$conf")")"
echo "e2e: two Lyrabars and an editor share one settings file; nothing was lost"
exit 0
