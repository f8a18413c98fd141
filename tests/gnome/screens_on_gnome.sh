#!/usr/bin/env bash
# Lyrabar's menu on two monitors of GNOME's Wayland session: with a strip on every screen, the
# menu opened on the second monitor closes on a click on the first; with the strip on the
# primary screen alone, the menu closes on a click on the other monitor, where no strip is.
#   screens_on_gnome.sh LYRABAR INPUT SCREENSHOT_DIR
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
  headless_require mpv ffmpeg playerctl xwininfo xdotool "$headless_mpris_script"
  gnome_run_staged "$0" "$3" "$1" "$2"
fi

lyrabar=$1
input=$2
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
  headless_stop_all "$lyrabar_pid" "$mpv_pid" "$gnome_input_pid" "$gnome_shell_pid"
}
trap cleanup EXIT
log=$shots/lyrabar.log
fail() { headless_fail "e2e: FAIL:" "$log" "$*"; }
poll() { headless_poll "$@"; }

gnome_start "$work" "1280x800 1280x800" "$input" || fail "GNOME Shell did not come up"
headless_track "$work/track.ogg" "Sine Study in A" || fail "ffmpeg could not make the track"
headless_mpv "$work/mpv.log" "$work/track.ogg" ||
  fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
mpv_pid=$headless_mpv_pid

# The program's windows as "X Y WIDTH HEIGHT", one a line.
windows() {
  xwininfo -root -tree |
    sed -n 's/.*"lyrabar": ("lyrabar" "lyrabar") *\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\).*/\3 \4 \1 \2/p'
}
# menu_on LEFT: the pop-up (narrower than a monitor, taller than the strip) is open on the
# monitor whose left edge is LEFT; menu_closed: none is.
menu_on() { windows | awk -v left="$1" '$3 < 1280 && $4 > 22 && $1 >= left && $1 < left + 1280 { f = 1 } END { exit !f }'; }
menu_closed() { ! windows | awk '$3 < 1280 && $4 > 22 { f = 1 } END { exit !f }'; }
strips() { xdotool search --onlyvisible --name '^Lyrabar$' 2>/dev/null | wc -l; }

# run_with SCREENS: the program with that screens setting, once its strips (one a screen for
# all, else one) are up.
run_with() {
  mkdir -p "$XDG_CONFIG_HOME/lyrabar"
  printf '[General]\nshownLaunchAtLoginPrompt=true\nscreens=%s\n' "$1" >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
  LYRABAR_PLAYER=mpv "$lyrabar" >>"$log" 2>&1 &
  lyrabar_pid=$!
  local count=1
  [[ $1 == all ]] && count=2
  up() { kill -0 "$lyrabar_pid" 2>/dev/null && (($(strips) == count)); }
  poll 100 0.1 up || fail "not $count strips with screens=$1: $(strips)"
}
stop() {
  headless_stop "$lyrabar_pid" || fail "lyrabar did not quit on SIGTERM"
  lyrabar_pid=
}

# --- a strip on every screen: the menu of the second monitor's strip, closed from the first
run_with all
gnome_click_until $((1280 + 1272)) 43 left menu_on 1280 ||
  fail "a click on the second monitor's strip opened no menu there: $(windows)"
gnome_shot "$shots/menu-on-second.png"
gnome_click_until 640 500 left menu_closed || fail "a click on the first monitor left the menu open"
echo "e2e: every screen: the menu on the second monitor closed by a click on the first"
stop

# --- the primary screen alone: the menu closed by a click on the monitor without a strip
run_with primary
gnome_click_until 1272 43 left menu_on 0 || fail "a click on the strip opened no menu: $(windows)"
gnome_click_until $((1280 + 640)) 500 left menu_closed ||
  fail "a click on the monitor without a strip left the menu open"
gnome_overview_is false || fail "the clicks opened the overview"
echo "e2e: primary screen: the menu closed by a click on the other monitor"
stop
echo "e2e: passed"
