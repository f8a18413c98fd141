#!/usr/bin/env bash
# Lyrabar at two device pixels a point on a private X server, scaled once by QT_SCALE_FACTOR and
# once by a 192 dpi Xft.dpi resource: the panel is 1024x44 device pixels and reserves 44, its
# text is drawn at device resolution, and when the screen's size changes (RandR) the panel and
# its strut follow.
#   hidpi.sh LYRABAR SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/headless.sh"

lyrabar=$1
shots=$2

headless_require Xvfb dbus-run-session mpv ffmpeg playerctl xdotool xprop xrandr xrdb \
  import convert compare "$headless_mpris_script"
if [[ -z ${LYRABAR_E2E_PRIVATE_BUS:-} ]]; then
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

headless_display "$work" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
mkdir -p "$XDG_CONFIG_HOME/lyrabar"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"

# A short title, so that the row rests and every screenshot of it is the same.
headless_track "$work/track.ogg" "Sharp Sine" || fail "ffmpeg could not make the track"
headless_mpv "$work/mpv.log" "$work/track.ogg" ||
  fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
mpv_pid=$headless_mpv_pid

panel=
panel_mapped() { panel=$(headless_panel) && [[ -n $panel ]]; }
# start_lyrabar VARIABLE=VALUE...: the program with these in its environment, until its panel
# is mapped.
start_lyrabar() {
  env "$@" LYRABAR_PLAYER=mpv "$lyrabar" >>"$shots/lyrabar.log" 2>&1 &
  lyrabar_pid=$!
  headless_poll 100 0.1 panel_mapped || fail "no panel window appeared ($*)"
}
stop_lyrabar() {
  headless_stop "$lyrabar_pid" || fail "lyrabar did not end cleanly"
  lyrabar_pid=
}

# panel_is WIDTH HEIGHT STRUT_END: the panel's window has that size in device pixels at the
# root's top-left corner, and reserves its height at the top from x 0 to STRUT_END.
seen=
panel_is() {
  local geometry strut
  geometry=$(xdotool getwindowgeometry --shell "$panel" 2>/dev/null | tr '\n' ' ')
  strut=$(xprop -id "$panel" _NET_WM_STRUT_PARTIAL 2>/dev/null | sed 's/.*= //')
  seen="geometry: $geometry; strut: $strut"
  [[ $geometry == *"X=0 Y=0 WIDTH=$1 HEIGHT=$2 "* && $strut == "0, 0, $2, 0, 0, 0, 0, 0, 0, $3, 0, 0" ]]
}
expect_panel() {
  headless_poll 50 0.1 panel_is "$@" || fail "the panel is not $1x$2 reserving 0..$3 ($seen)"
  echo "e2e: $4: the panel is $1x$2 device pixels, its strut $2 from 0 to $3"
}

# sharp NAME: the panel's strip, once it shows the item's text, has detail finer than two by two
# pixels: scaled down to a pixel a point and back up, it changes. A picture made at a pixel a
# point and scaled up, as it was before, would come back unchanged.
strip=1024x44+0+0
sharp_seen=
strip_shows_text() {
  import -window root "$work/root.png" 2>/dev/null &&
    convert "$work/root.png" -crop "$strip" +repage -strip "$shots/$1.png" &&
    [[ $(convert "$shots/$1.png" -format '%[fx:minima < 0.3]' info:) == 1 ]]
}
expect_sharp() {
  headless_poll 30 0.2 strip_shows_text "$1" || fail "the panel did not show the item; see $shots/$1.png"
  convert "$shots/$1.png" -sample 50% -sample 200% "$work/blocky.png"
  sharp_seen=$(compare -metric AE "$shots/$1.png" "$work/blocky.png" null: 2>&1)
  ((sharp_seen > 50)) || fail "the text is not finer than a point ($sharp_seen pixels differ); see $shots/$1.png"
  echo "e2e: $1: $sharp_seen pixels hold detail finer than a point"
}

# --- scaled by Qt's own factor; the screen shrinks by RandR and grows again
start_lyrabar QT_SCALE_FACTOR=2
expect_panel 1024 44 1023 "QT_SCALE_FACTOR=2"
expect_sharp scale-factor
xrandr --newmode 800x600 0 800 0 0 0 600 0 0 0 2>/dev/null
xrandr --addmode screen 800x600 || fail "Xvfb took no second mode"
xrandr --output screen --mode 800x600 || fail "Xvfb did not change its mode"
expect_panel 800 44 799 "the screen at 800x600"
xrandr --output screen --mode 1024x768 || fail "Xvfb did not change its mode back"
expect_panel 1024 44 1023 "the screen at 1024x768 again"
expect_sharp scale-factor-again
stop_lyrabar

# --- scaled by the desktop's font resolution
echo 'Xft.dpi: 192' | xrdb -merge || fail "xrdb could not set Xft.dpi"
start_lyrabar
expect_panel 1024 44 1023 "Xft.dpi: 192"
expect_sharp xft-dpi
stop_lyrabar

echo "e2e: passed; screenshots in $shots"
