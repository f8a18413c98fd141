#!/usr/bin/env bash
# Lyrabar against a real MPRIS player: a private X server and session bus, mpv playing a
# generated track, and the panel read from screenshots of the root window.
#   panel_with_mpv.sh LYRABAR PROBE SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

lyrabar=$1
probe=$2
shots=$3
import=/usr/bin/import

# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/headless.sh"

if [[ -z "${LYRABAR_E2E_PRIVATE_BUS:-}" ]]; then
  headless_require Xvfb dbus-run-session mpv ffmpeg playerctl xdotool xprop "$import" \
    "$headless_mpris_script"
  # A bus of our own: dbus-run-session ends it when this script's second half exits.
  exec dbus-run-session --config-file="$headless_bus_conf" -- env LYRABAR_E2E_PRIVATE_BUS=1 bash "$0" "$@"
fi


work=$(mktemp -d)
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots/lyrabar.log"
mpv_pid='' lyrabar_pid=''

cleanup() {
  headless_stop_all "$lyrabar_pid" "$mpv_pid" "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

fail() { headless_fail "e2e: FAIL:" "$shots/lyrabar.log" "$*"; }
poll() { headless_poll "$@"; }
stop() { headless_stop "$1" || true; }

shoot() { "$import" -window root "$1" 2>/dev/null; }

# shows "STATE..." NAME: the panel's picture matches every STATE; the last screenshot stays as
# NAME.png.
last_seen=
screen_shows() {
  local states file=$shots/$2.png
  read -ra states <<<"$1"
  shoot "$file" || return 1
  last_seen=$("$probe" "$file" "${states[@]}")
}
expect_screen() {
  local state=$1 name=$2
  poll 50 0.2 screen_shows "$state" "$name" || fail "$state not seen ($last_seen); see $shots/$name.png"
  echo "e2e: $state: $last_seen"
}

# --- the X server on a free display, with a private HOME and XDG folders
headless_display "$work" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# --- the player, playing the first of two generated tracks with tags; each repeats until the
# player is told to go on, so the test runs as long as it must
second_title="Coda in E, Briefly"
headless_track "$work/track.ogg" \
  "Sine Study in A, for a Very Patient Listener: First and Only Movement" ||
  fail "ffmpeg could not make the track"
headless_track "$work/track2.ogg" "$second_title" 5 660 || fail "ffmpeg could not make the second track"
headless_mpv "$work/mpv.log" "$work/track.ogg" "$work/track2.ogg" ||
  fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
mpv_pid=$headless_mpv_pid

# --- the program
conf=$XDG_CONFIG_HOME/lyrabar/lyrabar.conf
entry=$XDG_CONFIG_HOME/autostart/lyrabar.desktop

# windows_of TYPE: the program's visible windows of an EWMH window type (DOCK or DIALOG).
windows_of() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Lyrabar$' 2>/dev/null); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1" && echo "$id"
  done
}
panel=
panel_mapped() { panel=$(windows_of DOCK | head -n1); [[ -n $panel ]]; }
dialog=
dialog_shown() { dialog=$(windows_of DIALOG | head -n1); [[ -n $dialog ]]; }

start_lyrabar() {
  LYRABAR_PLAYER=mpv "$lyrabar" >>"$shots/lyrabar.log" 2>&1 &
  lyrabar_pid=$!
  poll 100 0.1 panel_mapped || fail "no panel window appeared"
}
stop_lyrabar() {
  kill -TERM "$lyrabar_pid"
  exited() { ! kill -0 "$lyrabar_pid" 2>/dev/null; }
  poll 50 0.1 exited || fail "lyrabar did not quit on SIGTERM"
  wait "$lyrabar_pid"
  local status=$?
  lyrabar_pid=
  ((status == 0)) || fail "lyrabar exited with $status on SIGTERM"
}
# answer_first_run KEY: the first-run question shows; KEY answers it (Return: Yes, Escape: No).
answer_first_run() {
  poll 50 0.1 dialog_shown || fail "no first-run question on a fresh configuration"
  shoot "$shots/first-run-$1.png"
  xdotool windowfocus --sync "$dialog" key "$1"
  dialog_gone() { [[ -z $(windows_of DIALOG) ]]; }
  poll 50 0.1 dialog_gone || fail "the first-run question did not close on $1"
  has_line() { grep -qx "$2" "$1" 2>/dev/null; }
  poll 50 0.1 has_line "$conf" 'shownLaunchAtLoginPrompt=true' || fail "the answer was not remembered"
}
# The menu's enabled lines from the top, while mpv plays: Pause, Previous, Next (its script says
# it can always go back and on), Options, the player's line, Quit.
# choose_option DOWNS: opens the menu, goes into Options and picks the item DOWNS lines down.
choose_option() {
  xdotool mousemove 1016 11 click 1
  expect_screen menu option-menu
  xdotool key Down Down Down Down Right
  local i
  for ((i = 0; i < $1; i++)); do xdotool key Down; done
  xdotool key Return
}

start_lyrabar
answer_first_run Return
[[ -f $entry ]] || fail "Yes did not add the autostart entry"
grep -qx "Exec=\"$lyrabar\"" "$entry" || fail "the autostart entry does not start $lyrabar: $(cat "$entry")"
echo "e2e: first run, Yes: $(grep '^Exec=' "$entry")"

expect_screen playing playing

# --- the menu opens under the item on a click, the item highlighted, and the time line counts
xdotool mousemove 1016 11 click 1
expect_screen "menu highlighted" menu-open
menu_changed() { shoot "$shots/menu-later.png" && "$probe" --menu-changed "$shots/menu-open.png" "$shots/menu-later.png" >/dev/null; }
poll 30 0.2 menu_changed || fail "the open menu did not change while the bar stood still"
echo "e2e: the time line moved on while the bar stood still"
xdotool key Escape
expect_screen "nomenu onerow" menu-closed

# --- options: two rows, then the smallest width; both stay after a restart
choose_option 6
expect_screen "playing nomenu tworows wide" two-rows
choose_option 10
expect_screen "playing nomenu tworows narrow" two-rows-narrow
{ grep -qx 'viewStyle=2' "$conf" && grep -qx 'maxWidth=210' "$conf"; } || fail "options not stored: $(cat "$conf")"
stop_lyrabar
start_lyrabar
expect_screen "playing tworows narrow" restarted
no_dialog() { [[ -z $(windows_of DIALOG) ]]; }
for _ in 1 2 3 4 5; do no_dialog || fail "the first-run question came again"; sleep 0.2; done

# --- the middle button pauses and plays again
xdotool mousemove 1016 11 click 2
poll 50 0.1 headless_player_is Paused || fail "a middle click did not pause mpv"
expect_screen "paused nomenu" middle-paused
xdotool click 2
poll 50 0.1 headless_player_is Playing || fail "a second middle click did not play mpv again"
expect_screen "playing nomenu" middle-playing

# --- a wheel step over the item turns mpv's volume down by 5 %, and one the other way back up
volume_is() { awk -v want="$1" -v got="$(playerctl -p mpv volume 2>/dev/null)" \
  'BEGIN { exit !(got != "" && got - want < 0.005 && want - got < 0.005) }'; }
start_volume=$(playerctl -p mpv volume)
xdotool click 5
poll 50 0.1 volume_is "$(awk -v v="$start_volume" 'BEGIN { print v - 0.05 }')" ||
  fail "a wheel step down left mpv's volume at $(playerctl -p mpv volume), from $start_volume"
xdotool click 4
poll 50 0.1 volume_is "$start_volume" ||
  fail "a wheel step up left mpv's volume at $(playerctl -p mpv volume), not $start_volume"

# --- Next in the menu moves mpv on to the second track, and the bar to its shorter title
shoot "$shots/before-next.png"
xdotool click 1
expect_screen menu next-menu
xdotool key Down Down Down Return
title_is() { [[ $(playerctl -p mpv metadata title 2>/dev/null) == "$1" ]]; }
poll 50 0.1 title_is "$second_title" || fail "Next did not move mpv on: $(playerctl -p mpv metadata title)"
resized() { shoot "$shots/after-next.png" && "$probe" --resized "$shots/before-next.png" "$shots/after-next.png" >/dev/null; }
poll 50 0.2 resized || fail "the bar did not show the next track; see $shots/after-next.png"
expect_screen "playing nomenu tworows narrow" next-track
echo "e2e: Next: mpv plays \"$second_title\", $("$probe" --resized "$shots/before-next.png" "$shots/after-next.png")"

playerctl -p mpv pause
poll 50 0.1 headless_player_is Paused || fail "mpv did not pause"
expect_screen paused paused

# --- the player quits: only the note symbol is left
stop "$mpv_pid"
mpv_pid=
expect_screen idle idle

# --- a fresh configuration again: No takes the autostart entry out
stop_lyrabar
rm -f "$conf"
start_lyrabar
answer_first_run Escape
[[ ! -e $entry ]] || fail "No left the autostart entry in place"
echo "e2e: first run, No: no autostart entry"

# --- SIGTERM ends the program through its normal teardown
stop_lyrabar

echo "e2e: passed; screenshots in $shots"
