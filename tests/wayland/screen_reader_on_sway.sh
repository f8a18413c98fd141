#!/usr/bin/env bash
# What a screen reader finds of the strip on Wayland, through AT-SPI: on a private headless sway
# and session bus, with the accessibility bus started as a desktop starts it and marked as a
# screen reader marks it, and mpv playing, Lyrabar's item is a push button named "Lyrabar" whose
# description is what the strip shows, with "paused" beside it once the player pauses, and whose
# press action opens the menu. Before that, the pointer resting on the item brings up its tool
# tip, read by OCR: the title, artist and album and the time line. As root, everything runs as an
# unprivileged account.
#   screen_reader_on_sway.sh LYRABAR PROBE INPUT READER SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

if [[ -z ${LYRABAR_WAYLAND_WORK:-} ]]; then
  here=$(dirname "${BASH_SOURCE[0]}")
  # shellcheck source=SCRIPTDIR/../../scripts/headless.sh
  source "$here/../../scripts/headless.sh"
  # shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
  source "$here/../../scripts/wayland.sh"
  wayland_also_staged=("$4" "$here/../e2e/screen_reader_checks.sh")
  wayland_run_staged "$0" "$1" "$2" "$3" "$5" sway swaymsg grim jq setpriv dbus-run-session \
    dbus-send mpv ffmpeg playerctl convert tesseract /usr/bin/python3 "$headless_a11y_launcher" \
    "$headless_mpris_script"
fi

lyrabar=$1
probe=$2
input=$3
shots=$4
work=$LYRABAR_WAYLAND_WORK
reader=$work/stage/accessible_item.py
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$work/stage/headless.sh"
# shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
source "$work/stage/wayland.sh"

lyrabar_pid='' mpv_pid=''
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  headless_stop_all "$lyrabar_pid" "$mpv_pid" "$headless_a11y_pid" "$wayland_input_pid" \
    "$wayland_sway_pid"
}
trap cleanup EXIT
log=$shots/lyrabar.log
fail() { headless_fail "e2e: FAIL:" "$log" "$*"; }

wayland_start "$work" 1024x768 || fail "sway did not start"
wayland_input_start "$input" || fail "the virtual pointer and keyboard did not start"
# The pointer waits far from the strip and from where the menu hangs.
wayland_input move 4 764 || fail "the pointer did not move"
last_seen=
shows() {
  local states
  read -ra states <<<"$1"
  wayland_shot "$shots/$2.png" || return 1
  last_seen=$("$probe" "$shots/$2.png" "${states[@]}")
}

headless_screen_reader "$work" || fail "no accessibility bus: $(cat "$work/a11y.log")"
headless_track "$work/track.ogg" "Read Aloud" || fail "ffmpeg could not make the track"
headless_mpv "$work/mpv.log" "$work/track.ogg" || fail "mpv did not come onto the bus"
mpv_pid=$headless_mpv_pid
mkdir -p "$XDG_CONFIG_HOME/lyrabar"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
LYRABAR_DESKTOP=wayland "$lyrabar" >>"$log" 2>&1 &
lyrabar_pid=$!

# shellcheck source=SCRIPTDIR/../e2e/screen_reader_checks.sh
source "$work/stage/screen_reader_checks.sh"

point_at() { wayland_input move "$1" "$2"; }
shoot() { wayland_shot "$1"; }
tip_checks
screen_reader_checks
wayland_keys Escape || fail "the keyboard could not send Escape"
headless_poll 50 0.2 shows nomenu menu-closed || fail "the menu did not close on Escape"
exit 0
