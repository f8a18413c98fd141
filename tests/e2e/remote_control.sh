#!/usr/bin/env bash
# The commands for the running Lyrabar from the command line, on a private X server and session
# bus: with none running each says so and exits 1; with one running, --play-pause pauses and
# plays mpv, --next moves it on, --next-player steps from Automatic through both players and back,
# keeping each choice, and --open-menu opens the menu, where commands still apply. The bus object's
# properties tell the followed player and the title shown, and busctl lists its interface.
#   remote_control.sh LYRABAR PROBE FAKE_PLAYER SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/headless.sh"

lyrabar=$1
probe=$2
fake_player=$3
shots=$4
import=/usr/bin/import

headless_require Xvfb dbus-daemon mpv ffmpeg playerctl busctl xdotool xprop \
  "$import" "$headless_mpris_script"

work=$(mktemp -d)
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.log
bus_pid='' mpv_pid='' fake_pid='' lyrabar_pid=''
cleanup() {
  headless_stop_all "$lyrabar_pid" "$fake_pid" "$mpv_pid" "$bus_pid" "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { headless_fail "e2e: FAIL:" "$shots/lyrabar.log" "$*"; }

headless_display "$work" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
conf=$XDG_CONFIG_HOME/lyrabar/lyrabar.conf
mkdir -p "$(dirname "$conf")"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$conf"
dbus-daemon --config-file="$headless_bus_conf" --nofork --print-address=3 3>"$work/bus" 2>/dev/null &
bus_pid=$!
addressed() { [[ -s $work/bus ]]; }
headless_poll 50 0.1 addressed || fail "no private session bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

# command OPTION STATUS [PATTERN]: the command exits with STATUS, printing PATTERN on stderr.
command() {
  local status
  timeout 10 "$lyrabar" "$1" >"$work/out" 2>"$work/err"
  status=$?
  ((status == $2)) || fail "$1 exited with $status, not $2: $(cat "$work/out" "$work/err")"
  [[ -z ${3:-} ]] || grep -q "$3" "$work/err" || fail "$1 did not say /$3/: $(cat "$work/err")"
}
# property NAME: the running Lyrabar's property, as a bare text.
property() {
  busctl --address="$DBUS_SESSION_BUS_ADDRESS" get-property org.lyrabar.Lyrabar \
    /org/lyrabar/Lyrabar org.lyrabar.Lyrabar "$1" 2>/dev/null | sed -e 's/^s "//' -e 's/"$//'
}
property_is() { [[ $(property "$1") == "$2" ]]; }

# --- with none running
for option in --open-menu --play-pause --next --previous --next-player; do
  command "$option" 1 'Lyrabar is not running in this session'
done
echo "e2e: with none running: $(cat "$work/err")"

# --- mpv playing two tracks, each repeating until it is told to go on
headless_track "$work/first.ogg" "First Tone" || fail "ffmpeg could not make the track"
headless_track "$work/second.ogg" "Second Tone" 60 660 || fail "ffmpeg could not make the track"
headless_mpv "$work/mpv.log" "$work/first.ogg" "$work/second.ogg" ||
  fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
mpv_pid=$headless_mpv_pid
"$lyrabar" >"$shots/lyrabar.log" 2>&1 &
lyrabar_pid=$!
headless_poll 100 0.1 headless_panel >/dev/null || fail "no strip"
headless_poll 50 0.1 property_is Title "First Tone" ||
  fail "the Title property is '$(property Title)', not the title shown"
property_is Player mpv || fail "the Player property is '$(property Player)'"

busctl --address="$DBUS_SESSION_BUS_ADDRESS" introspect org.lyrabar.Lyrabar /org/lyrabar/Lyrabar \
  >"$shots/introspection.txt" 2>&1 || fail "busctl could not introspect: $(cat "$shots/introspection.txt")"
for member in .OpenMenu .PlayPause .Next .Previous .NextPlayer .Player .Title; do
  grep -q "^\\$member " "$shots/introspection.txt" || fail "busctl does not list $member"
done

command --play-pause 0
headless_poll 50 0.1 headless_player_is Paused || fail "--play-pause did not pause mpv"
command --play-pause 0
headless_poll 50 0.1 headless_player_is Playing || fail "--play-pause did not play mpv again"
command --next 0
title_is() { [[ $(playerctl -p mpv metadata title 2>/dev/null) == "$1" ]]; }
headless_poll 50 0.1 title_is "Second Tone" || fail "--next did not move mpv on"
headless_poll 50 0.1 property_is Title "Second Tone" || fail "the strip did not follow --next"
echo "e2e: --play-pause and --next reached mpv"

# --- a second player: --next-player steps from Automatic through both players and back, and
# each choice is kept
"$fake_player" other "Other Tune" >"$work/fake.log" 2>&1 &
fake_pid=$!
on_bus() { playerctl -l 2>/dev/null | grep -qx other; }
headless_poll 50 0.1 on_bus || fail "the fake player did not come onto the bus: $(cat "$work/fake.log")"
kept() { sed -n 's/^player=//p' "$conf"; }
title_of() { [[ $1 == other ]] && echo "Other Tune" || echo "Second Tone"; }
[[ -z $(kept) ]] || fail "a choice was kept before any: $(cat "$conf")"
command --next-player 0
chose_one() { [[ -n $(kept) ]]; }
headless_poll 50 0.1 chose_one || fail "--next-player from Automatic chose nothing: $(cat "$conf")"
first=$(kept)
headless_poll 50 0.1 property_is Player "$first" || fail "the strip follows $(property Player), not $first"
headless_poll 50 0.1 property_is Title "$(title_of "$first")" || fail "the strip shows '$(property Title)' for $first"
command --next-player 0
chose_another() { [[ -n $(kept) && $(kept) != "$first" ]]; }
headless_poll 50 0.1 chose_another || fail "--next-player did not move on from $first: $(cat "$conf")"
after=$(kept)
headless_poll 50 0.1 property_is Player "$after" || fail "the strip follows $(property Player), not $after"
headless_poll 50 0.1 property_is Title "$(title_of "$after")" || fail "the strip shows '$(property Title)' for $after"
command --next-player 0
automatic() { [[ -z $(kept) ]] && grep -q shownLaunchAtLoginPrompt "$conf"; }
headless_poll 50 0.1 automatic || fail "--next-player did not come round to Automatic: $(cat "$conf")"
echo "e2e: --next-player: $first, then $after, then Automatic"

# --- the menu, opened from the command line
command --open-menu 0
shows_menu() { "$import" -window root "$shots/menu.png" 2>/dev/null && "$probe" "$shots/menu.png" menu >/dev/null; }
headless_poll 50 0.2 shows_menu || fail "--open-menu did not open the menu; see $shots/menu.png"
echo "e2e: --open-menu opened the menu"
# Commands that come while the menu is open apply at once, and the menu stays usable.
command --open-menu 0
command --next-player 0
headless_poll 50 0.1 property_is Player "$first" || fail "--next-player did not apply while the menu was open"
shows_menu || fail "the menu did not stay open"
xdotool key Escape
shows_no_menu() { "$import" -window root "$shots/closed.png" 2>/dev/null && "$probe" "$shots/closed.png" nomenu >/dev/null; }
headless_poll 50 0.2 shows_no_menu || fail "the menu did not close on Escape"
kill -0 "$lyrabar_pid" 2>/dev/null || fail "lyrabar ended"
echo "e2e: --next-player while the menu was open moved to $first"
exit 0
