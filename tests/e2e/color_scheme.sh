#!/usr/bin/env bash
# The desktop's light or dark scheme on a private X server and session bus: with a portal that
# says dark the strip and its menu are dark from the start, they turn light and dark again as the
# portal announces each change, and without a portal the strip is light. Read from screenshots.
#   color_scheme.sh LYRABAR FAKE_PORTAL FAKE_PLAYER SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/headless.sh"

lyrabar=$1
fake_portal=$2
fake_player=$3
shots=$4
import=/usr/bin/import

headless_require Xvfb dbus-daemon xdotool xprop convert "$import"

work=$(mktemp -d)
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.log
bus_pid='' portal_pid='' fake_pid='' lyrabar_pid=''
cleanup() {
  headless_stop_all "$lyrabar_pid" "$fake_pid" "$portal_pid" "$bus_pid" "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  [[ -s $work/screen.png ]] && cp "$work/screen.png" "$shots/failed.png"
  headless_fail "e2e: FAIL:" "$shots/lyrabar.log" "$*"
}

headless_display "$work" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
conf=$XDG_CONFIG_HOME/lyrabar/lyrabar.conf
mkdir -p "$(dirname "$conf")"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$conf"
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>/dev/null &
bus_pid=$!
addressed() { [[ -s $work/bus ]]; }
headless_poll 50 0.1 addressed || fail "no private session bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

# The portal reads its changes from a pipe held open here.
mkfifo "$work/portal.in"
exec 7<>"$work/portal.in"
"$fake_portal" 1 <"$work/portal.in" 2>"$shots/portal.log" &
portal_pid=$!
"$fake_player" mpv "Evening Sine" 2>"$shots/player.log" &
fake_pid=$!
on_bus() { busctl --address="$DBUS_SESSION_BUS_ADDRESS" list 2>/dev/null | grep -q "^$1 "; }
headless_poll 50 0.1 on_bus org.freedesktop.portal.Desktop || fail "the fake portal is not on the bus"
headless_poll 50 0.1 on_bus org.mpris.MediaPlayer2.mpv || fail "the fake player is not on the bus"

start_lyrabar() {
  LYRABAR_PLAYER=mpv "$lyrabar" >>"$shots/lyrabar.log" 2>&1 &
  lyrabar_pid=$!
  headless_poll 100 0.1 headless_panel >/dev/null || fail "no panel window appeared"
}

# grey X Y: the grey level (0 to 255) of the screen's pixel, from the last screenshot.
grey() { convert "$work/screen.png" -crop "1x1+$1+$2" -colorspace Gray -format '%[fx:int(255*r)]' info:; }
shoot() { "$import" -window root "$work/screen.png" 2>/dev/null; }
# strip_is dark|light: the strip's background at its left end and the title's ink at the right.
strip_is() {
  shoot || return 1
  local background ink
  background=$(grey 4 4)
  ink=$(convert "$work/screen.png" -crop 300x22+724+0 -colorspace Gray \
    -format "%[fx:int(255*$([[ $1 == dark ]] && echo maxima || echo minima))]" info:)
  if [[ $1 == dark ]]; then
    ((background < 80 && ink > 200))
  else
    ((background > 200 && ink < 60))
  fi
}

start_lyrabar
headless_poll 50 0.1 strip_is dark || fail "the strip is not dark with a portal that says dark"
cp "$work/screen.png" "$shots/dark.png"

echo 2 >&7
headless_poll 50 0.1 strip_is light || fail "the strip did not turn light when the portal did"
cp "$work/screen.png" "$shots/light.png"
echo 1 >&7
headless_poll 50 0.1 strip_is dark || fail "the strip did not turn dark again"

# The menu, opened under the item, is dark as the strip is.
xdotool mousemove 1016 11 click 1
# menu_is_dark: what stands on the black root below the bar is there, and dark inside.
menu_is_dark() {
  shoot || return 1
  local box width height left top
  box=$(convert "$work/screen.png" -crop 1024x746+0+22 +repage -format '%@' info: 2>/dev/null)
  [[ $box != 0x0+* ]] || return 1
  read -r width height left top <<<"${box//[x+]/ }"
  ((width > 40 && height > 40)) || return 1
  (($(convert "$work/screen.png" -crop "${width}x$height+$left+$((22 + top))" -colorspace Gray \
    -format '%[fx:int(255*mean)]' info:) < 80))
}
headless_poll 50 0.1 menu_is_dark || fail "the menu did not open dark"
cp "$work/screen.png" "$shots/menu-dark.png"
xdotool key Escape

# No portal: the desktop's own choice, light on a bare X server, from the start.
headless_stop "$lyrabar_pid"
lyrabar_pid=
headless_stop "$portal_pid"
portal_pid=
no_panel() { ! headless_panel >/dev/null; }
headless_poll 50 0.1 no_panel || fail "the first Lyrabar did not end"
start_lyrabar
headless_poll 50 0.1 strip_is light || fail "the strip is not light without a portal"
cp "$work/screen.png" "$shots/no-portal.png"
echo "e2e: PASS: the strip and its menu follow the portal's scheme"
