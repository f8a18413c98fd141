#!/usr/bin/env bash
# What a screen reader finds of the strip on X11, through AT-SPI: on a private X server and
# session bus, with the accessibility bus started as a desktop starts it and marked as a screen
# reader marks it, and mpv playing, Lyrabar's item is a push button named "Lyrabar" whose
# description is what the strip shows ("Title, Artist"), with "paused" beside it once the player
# pauses, and whose press action opens the menu. Before that, the pointer resting on the item
# brings up its tool tip, read by OCR: the title, artist and album and the time line.
#   screen_reader.sh LYRABAR PROBE READER SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/headless.sh"
import=/usr/bin/import
headless_require Xvfb dbus-run-session dbus-send mpv ffmpeg playerctl xdotool xprop "$import" \
  convert tesseract /usr/bin/python3 "$headless_a11y_launcher" "$headless_mpris_script"
if [[ -z ${LYRABAR_E2E_PRIVATE_BUS:-} ]]; then
  # A bus of our own: dbus-run-session ends it, and the accessibility bus with it.
  exec dbus-run-session --config-file="$headless_bus_conf" -- \
    env LYRABAR_E2E_PRIVATE_BUS=1 bash "$0" "$@"
fi

lyrabar=$1
probe=$2
reader=$3
shots=$4
work=$(mktemp -d)
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.log
mpv_pid='' lyrabar_pid=''
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  headless_stop_all "$lyrabar_pid" "$mpv_pid" "$headless_a11y_pid" "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
log=$shots/lyrabar.log
fail() { headless_fail "e2e: FAIL:" "$log" "$*"; }

headless_display "$work" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
headless_screen_reader "$work" || fail "no accessibility bus: $(cat "$work/a11y.log")"
headless_track "$work/track.ogg" "Read Aloud" || fail "ffmpeg could not make the track"
headless_mpv "$work/mpv.log" "$work/track.ogg" || fail "mpv did not come onto the bus"
mpv_pid=$headless_mpv_pid
mkdir -p "$XDG_CONFIG_HOME/lyrabar"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
"$lyrabar" >"$log" 2>&1 &
lyrabar_pid=$!
last_seen=
# shellcheck disable=SC2317  # run by polls
shows() {
  local states
  read -ra states <<<"$1"
  "$import" -window root "$shots/$2.png" 2>/dev/null &&
    last_seen=$("$probe" "$shots/$2.png" "${states[@]}")
}

point_at() { xdotool mousemove "$1" "$2"; }
shoot() { "$import" -window root "$1" 2>/dev/null; }

# shellcheck source=SCRIPTDIR/screen_reader_checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/screen_reader_checks.sh"
tip_checks
screen_reader_checks
headless_stop "$lyrabar_pid" || fail "Lyrabar did not end cleanly"
lyrabar_pid=
exit 0
