#!/usr/bin/env bash
# Lyrabar on GNOME's X11 session: a private GNOME Shell on an Xvfb (scripts/gnome.sh), mpv
# playing a titled track; the first-run question takes the keyboard, the strip lies below the
# shell's top bar with its title drawn, and its menu opens under the item and closes on Escape
# and on a click elsewhere. Input is the X server's own.
#   panel_on_gnome_x11.sh LYRABAR PROBE SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

if [[ -z ${LYRABAR_WAYLAND_WORK:-} ]]; then
  here=$(dirname "${BASH_SOURCE[0]}")
  # shellcheck source=SCRIPTDIR/../../scripts/headless.sh
  source "$here/../../scripts/headless.sh"
  # shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
  source "$here/../../scripts/wayland.sh"
  # shellcheck source=SCRIPTDIR/../../scripts/gnome.sh
  source "$here/../../scripts/gnome.sh"
  headless_require Xvfb mpv ffmpeg playerctl xprop xwininfo xdotool convert "$headless_mpris_script"
  gnome_run_staged "$0" "$3" "$1" "$2"
fi

lyrabar=$1
probe=$2
shots=$3
work=$LYRABAR_WAYLAND_WORK
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$work/stage/headless.sh"
# shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
source "$work/stage/wayland.sh"
# shellcheck source=SCRIPTDIR/../../scripts/gnome.sh
source "$work/stage/gnome.sh"

mpv_pid='' lyrabar_pid=''
cleanup() {
  cp "$work/gnome-shell.log" "$shots/" 2>/dev/null
  headless_stop_all "$lyrabar_pid" "$mpv_pid" "$gnome_shell_pid" "$gnome_xvfb_pid"
}
trap cleanup EXIT
log=$shots/lyrabar.log
fail() { headless_fail "e2e: FAIL:" "$log" "$*"; }
poll() { headless_poll "$@"; }

gnome_start_x11 "$work" 1280x800 || fail "GNOME Shell did not come up on X11"
top_bar=32 width=1280 strip_y=32
[[ $(gnome_work_area) == "0 $top_bar $width 768" ]] ||
  fail "the work area before Lyrabar is $(gnome_work_area), not below a $top_bar px top bar"

headless_track "$work/track.ogg" "Sine Study in A" || fail "ffmpeg could not make the track"
headless_mpv "$work/mpv.log" "$work/track.ogg" ||
  fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
mpv_pid=$headless_mpv_pid

last_seen=
screen_shows() {
  local states file=$shots/$2.png
  read -ra states <<<"$1"
  gnome_shot "$file" || return 1
  convert "$file" -crop "${width}x$((800 - strip_y))+0+$strip_y" +repage "$work/below.png" &&
    last_seen=$("$probe" "$work/below.png" "${states[@]}")
}
expect_screen() {
  poll 50 0.2 screen_shows "$1" "$2" || fail "$1 not seen ($last_seen); see $shots/$2.png"
  echo "e2e: $1: $last_seen"
}

conf=$XDG_CONFIG_HOME/lyrabar/lyrabar.conf
LYRABAR_PLAYER=mpv "$lyrabar" >"$log" 2>&1 &
lyrabar_pid=$!
alive() { kill -0 "$lyrabar_pid" 2>/dev/null || fail "lyrabar ended"; }

# --- the first-run question gets the focus from the window manager; Escape answers No
dialog=
dialog_shown() { alive && dialog=$(headless_windows_of DIALOG | head -n1) && [[ -n $dialog ]]; }
dialog_focused() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$dialog" ]]; }
answered() { [[ -z $(headless_windows_of DIALOG) ]] && grep -qx 'shownLaunchAtLoginPrompt=true' "$conf"; }
poll 100 0.1 dialog_shown || fail "no first-run question on a fresh configuration"
poll 50 0.1 dialog_focused || fail "the first-run question did not get the focus"
gnome_shot "$shots/first-run.png"
xdotool key Escape
poll 50 0.1 answered || fail "the first-run question did not take Escape from the keyboard"
[[ ! -e $XDG_CONFIG_HOME/autostart/lyrabar.desktop ]] || fail "Escape answered Yes"
echo "e2e: the first-run question answered by Escape"

# --- the strip below the top bar, windows below both
panel=
placed() { panel=$(headless_panel) && [[ -n $panel ]]; }
poll 50 0.1 placed || fail "no dock window"
geometry() {
  xwininfo -id "$panel" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
below_bar() { [[ $(geometry) == "0 $top_bar $width 22" ]]; }
poll 50 0.1 below_bar || fail "the strip is at x y width height $(geometry), not below the top bar"
area_below() { [[ $(gnome_work_area) == "0 $((top_bar + 22)) $width $((800 - top_bar - 22))" ]]; }
poll 50 0.1 area_below || fail "the work area is $(gnome_work_area), not below the strip"
echo "e2e: the strip at $(geometry), the work area $(gnome_work_area)"
expect_screen "playing nomenu" playing

# --- its menu: under the item on a click, closed by Escape and by a click elsewhere
xdotool mousemove $((width - 8)) $((strip_y + 11)) click 1
expect_screen "menu highlighted" menu
xdotool key Escape
expect_screen "playing nomenu" menu-escaped
xdotool mousemove $((width - 8)) $((strip_y + 11)) click 3
expect_screen "menu highlighted" menu-right
xdotool mousemove 640 500 click 1
expect_screen "playing nomenu" menu-clicked-away

# --- no word of Wayland on stderr without a compositor
if grep -qiE 'wayland|layer.?shell' "$log"; then fail "stderr speaks of Wayland: $(cat "$log")"; fi

kill -TERM "$lyrabar_pid"
exited() { ! kill -0 "$lyrabar_pid" 2>/dev/null; }
poll 50 0.1 exited || fail "lyrabar did not quit on SIGTERM"
wait "$lyrabar_pid" || fail "lyrabar exited with $? on SIGTERM"
lyrabar_pid=
echo "e2e: passed"
