#!/usr/bin/env bash
# shellcheck disable=SC2317  # the helpers below run from polls and the trap
# The desktop's light or dark scheme on Wayland: on a private headless sway and session bus, with
# a fake desktop portal that says dark, the strip and its GTK menu are dark; when the portal turns
# light both are light. Read from screenshots, which stay as the Wayland pictures of both schemes.
# As root, everything runs as an unprivileged account.
#   color_scheme_on_sway.sh LYRABAR FAKE_PORTAL FAKE_PLAYER INPUT SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

if [[ -z ${LYRABAR_WAYLAND_WORK:-} ]]; then
  here=$(dirname "${BASH_SOURCE[0]}")
  # shellcheck source=SCRIPTDIR/../../scripts/headless.sh
  source "$here/../../scripts/headless.sh"
  # shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
  source "$here/../../scripts/wayland.sh"
  headless_require sway swaymsg grim jq setpriv dbus-run-session convert busctl
  shots=$5
  mkdir -p "$shots"
  rm -f "$shots"/*.png "$shots"/*.log
  work=$(mktemp -d)
  mkdir "$work/shots"
  wayland_stage "$work" "$1" "$2" "$3" "$4" "$here/../../scripts/headless.sh" \
    "$here/../../scripts/wayland.sh" >/dev/null || exit 1
  stage=$work/stage
  wayland_relaunch "$work" "$0" "$stage/$(basename "$1")" "$stage/$(basename "$2")" \
    "$stage/$(basename "$3")" "$stage/$(basename "$4")" "$work/shots"
  status=$?
  cp "$work"/shots/* "$shots/" 2>/dev/null
  cp "$work"/sway*.log "$shots/" 2>/dev/null
  rm -rf "$work"
  exit "$status"
fi

lyrabar=$1
fake_portal=$2
fake_player=$3
input=$4
shots=$5
work=$LYRABAR_WAYLAND_WORK
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$work/stage/headless.sh"
# shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
source "$work/stage/wayland.sh"

lyrabar_pid='' portal_pid='' player_pid=''
cleanup() {
  headless_stop_all "$lyrabar_pid" "$player_pid" "$portal_pid" "$wayland_input_pid" \
    "$wayland_sway_pid"
}
trap cleanup EXIT
log=$shots/lyrabar.log
fail() {
  [[ -s ${screen:-} ]] && cp "$screen" "$shots/failed.png"
  headless_fail "e2e: FAIL:" "$log" "$*"
}

wayland_start "$work" 1024x768 || fail "sway did not start"
wayland_input_start "$input" || fail "the virtual pointer and keyboard did not start"
wayland_input move 4 764 || fail "the pointer did not move"

mkfifo "$work/portal.in"
exec 7<>"$work/portal.in"
"$fake_portal" 1 <"$work/portal.in" 2>"$shots/portal.log" &
portal_pid=$!
"$fake_player" mpv "Evening Sine in A" 2>"$shots/player.log" &
player_pid=$!
on_bus() { busctl --address="$DBUS_SESSION_BUS_ADDRESS" list 2>/dev/null | grep -q "^$1 "; }
headless_poll 50 0.1 on_bus org.freedesktop.portal.Desktop || fail "the fake portal is not on the bus"
headless_poll 50 0.1 on_bus org.mpris.MediaPlayer2.mpv || fail "the fake player is not on the bus"

mkdir -p "$XDG_CONFIG_HOME/lyrabar"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
LYRABAR_DESKTOP=wayland LYRABAR_PLAYER=mpv "$lyrabar" >>"$log" 2>&1 &
lyrabar_pid=$!

screen=$work/screen.png
# level STATISTIC GEOMETRY: a grey statistic (mean, minima, maxima) of a part of the last
# screenshot, from 0 to 255.
level() { convert "$screen" -crop "$2" -colorspace Gray -format "%[fx:int(255*$1)]" info:; }
# strip_is dark|light: the strip's background at its left end, and the title's ink at its right.
strip_is() {
  wayland_shot "$screen" || return 1
  local background
  background=$(level mean 8x8+2+2)
  if [[ $1 == dark ]]; then
    ((background < 80 && $(level maxima 300x22+724+0) > 200))
  else
    ((background > 200 && $(level minima 300x22+724+0) < 60))
  fi
}
# menu_is dark|light: what hangs below the strip at its right end is there, dark or light inside.
menu_is() {
  wayland_shot "$screen" || return 1
  local box width height left top mean
  box=$(convert "$screen" -crop 600x500+424+22 +repage -fuzz 2% -format '%@' info: 2>/dev/null)
  [[ $box != 0x0+* ]] || return 1
  read -r width height left top <<<"${box//[x+]/ }"
  ((width > 60 && height > 60)) || return 1
  mean=$(level mean "${width}x$height+$((424 + left))+$((22 + top))")
  if [[ $1 == dark ]]; then ((mean < 90)); else ((mean > 170)); fi
}
# keep NAME GEOMETRY: the part of the last screenshot as NAME.png.
keep() { convert "$screen" -crop "$2" +repage -strip "$shots/$1.png"; }

for scheme in dark light; do
  headless_poll 50 0.2 strip_is "$scheme" || fail "the strip is not $scheme"
  keep "strip-$scheme" 520x22+504+0
  wayland_input move 1016 11 click left || fail "the pointer did not click"
  wayland_input move 4 764 || fail "the pointer did not move"
  headless_poll 50 0.2 menu_is "$scheme" || fail "the menu did not open $scheme"
  keep "menu-$scheme" 400x300+624+0
  wayland_keys Escape || fail "the keyboard could not send Escape"
  closed() { wayland_shot "$screen" && ! menu_is "$scheme"; }
  headless_poll 50 0.2 closed || fail "the menu did not close"
  echo "e2e: the strip and its menu are $scheme"
  echo 2 >&7
done
exit 0
