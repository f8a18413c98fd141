#!/usr/bin/env bash
# Makes the pictures in data/screenshots: Lyrabar on a private X server and session bus, with mpv
# playing a generated track, in each view style, paused, with only the note, and with its menu;
# the strip and the menu again in the dark scheme, which the tests' fake desktop portal asks for.
#   scripts/screenshots.sh [--check] [LYRABAR]
# LYRABAR is the program to show (default: build/bin/lyrabar); the fake portal is the one built
# beside it (lyrabar_e2e_fake_portal, a test program). --check makes the pictures in a scratch
# folder and fails unless they equal the committed ones pixel for pixel.
# Needs Xvfb, dbus-run-session, mpv with mpv-mpris, ffmpeg, playerctl, xdotool, xprop and
# ImageMagick (./test installs them).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/headless.sh
source "$root/scripts/headless.sh"

check=
if [[ ${1:-} == --check ]]; then
  check=1
  shift
fi
lyrabar=$(realpath "${1:-$root/build/bin/lyrabar}")
committed=$root/data/screenshots
[[ -x $lyrabar ]] || {
  echo "screenshots: no program at $lyrabar; build first (./run or ./test)" >&2
  exit 1
}
fake_portal=$(dirname "$lyrabar")/lyrabar_e2e_fake_portal
[[ -x $fake_portal ]] || {
  echo "screenshots: no $fake_portal for the dark pictures; build with the tests (./test)" >&2
  exit 1
}

if [[ -z ${LYRABAR_SCREENSHOTS_PRIVATE_BUS:-} ]]; then
  exec dbus-run-session --config-file="$headless_bus_conf" -- env LYRABAR_SCREENSHOTS_PRIVATE_BUS=1 bash "$0" ${check:+--check} "$lyrabar"
fi

work=$(mktemp -d)
out=$committed
[[ -n $check ]] && out=$work/shots
mkdir -p "$out"
mpv_pid='' lyrabar_pid='' portal_pid=''
cleanup() {
  headless_stop "$lyrabar_pid" || true
  headless_stop "$portal_pid" || true
  headless_stop "$mpv_pid" || true
  headless_stop "$headless_xvfb_pid" || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "screenshots: $*" >&2
  [[ -s $work/lyrabar.log ]] && sed 's/^/lyrabar: /' "$work/lyrabar.log" >&2
  exit 1
}

headless_display "$work" || fail "no X server"
conf=$XDG_CONFIG_HOME/lyrabar/lyrabar.conf

# A short title that fits every style at the largest width, so no picture catches a row while
# it scrolls. At a hundredth of the speed the position stays at 83 seconds of 217.5 for well
# over a minute, which keeps the menu's time line at one text for as long as this script runs.
ffmpeg -nostdin -loglevel error -f lavfi -i "sine=frequency=440:duration=217.5" \
  -metadata title="Evening Sine in A" -metadata artist="Test Tones" \
  -metadata album="Generated Sounds" -c:a libvorbis "$work/track.ogg" || fail "ffmpeg failed"
headless_mpv "$work/mpv.log" --start=83 --speed=0.01 --audio-pitch-correction=no "$work/track.ogg" ||
  fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
mpv_pid=$headless_mpv_pid

# start_lyrabar STYLE: a fresh start with these settings (the first-run question already asked).
start_lyrabar() {
  headless_stop "$lyrabar_pid" || true
  mkdir -p "$(dirname "$conf")"
  printf '[General]\nviewStyle=%s\nshowArtist=true\nshowAlbum=true\nmaxWidth=500\nshownLaunchAtLoginPrompt=true\n' \
    "$1" >"$conf"
  LYRABAR_PLAYER=mpv "$lyrabar" >>"$work/lyrabar.log" 2>&1 &
  lyrabar_pid=$!
  headless_poll 100 0.1 headless_panel >/dev/null || fail "no panel window appeared"
}

# A picture is taken once two screenshots a moment apart are the same, so that a redraw still
# under way never ends up in one, and once its part shows something dark (text or a symbol) and
# differs from the picture taken before it, so that the change being waited for has been drawn.
shoot() { import -window root "$1" 2>/dev/null; }
same() { [[ $(compare -metric AE "$1" "$2" null: 2>&1) == 0 ]]; }
# shows GEOMETRY: the screen is steady, and its part GEOMETRY is cut out into part.png.
shows() {
  shoot "$work/a.png" && sleep 0.3 && shoot "$work/b.png" && same "$work/a.png" "$work/b.png" &&
    convert "$work/b.png" -crop "$1" +repage -strip "$work/part.png" &&
    [[ $(convert "$work/part.png" -format '%[fx:minima < 0.3]' info:) == 1 ]] &&
    { [[ -z $previous ]] || ! same "$work/part.png" "$previous"; }
}
previous=
# save GEOMETRY NAME: the next steady picture of part GEOMETRY, as NAME.png.
save() {
  headless_poll 30 0.2 shows "$1" || fail "the screen did not show $2"
  mv "$work/part.png" "$out/$2.png"
  previous=$out/$2.png
  echo "screenshots: $2.png"
}
bar_end=520x22+504+0

start_lyrabar 0
save "$bar_end" playing
start_lyrabar 1
save "$bar_end" plain
start_lyrabar 2
save "$bar_end" two-rows

# menu_box: the bounding box of what stands on the black root below the bar, once steady.
menu_box() {
  shows "$bar_end" && box=$(convert "$work/b.png" -crop 1024x746+0+22 +repage -format '%@' info: 2>/dev/null) && [[ $box != 0x0+* ]]
}
# save_menu NAME: opens the menu under the item and saves it with the bar's right end above it as
# NAME.png, then closes it. The root window around it is painted a desktop's grey-blue: it is the
# X server's, not Lyrabar's.
save_menu() {
  xdotool mousemove 1016 11 click 1
  headless_poll 30 0.2 menu_box || fail "the menu did not open"
  read -r width height left top <<<"${box//[x+]/ }"
  margin=16
  crop_left=$((left - margin < 0 ? 0 : left - margin))
  convert "$work/b.png" -fill '#5b6773' -draw "color 0,767 floodfill" \
    -crop "$((1024 - crop_left))x$((22 + top + height + margin))+$crop_left+0" +repage -strip \
    "$out/$1.png"
  echo "screenshots: $1.png (the menu ${width}x$height at $left,$((22 + top)))"
  cp "$work/part.png" "$work/highlighted.png"
  previous=$work/highlighted.png
  xdotool key Escape
  headless_poll 30 0.2 shows "$bar_end" || fail "the menu did not close"
}

start_lyrabar 0
previous=$out/two-rows.png
headless_poll 30 0.2 shows "$bar_end" || fail "the bar did not come back in one row"
save_menu menu

# The dark scheme, as a desktop portal asks for it.
"$fake_portal" 1 </dev/null >"$work/portal.log" 2>&1 &
portal_pid=$!
portal_up() { busctl --address="$DBUS_SESSION_BUS_ADDRESS" list 2>/dev/null | grep -q '^org.freedesktop.portal.Desktop '; }
headless_poll 50 0.1 portal_up || fail "the fake portal did not come onto the bus"
start_lyrabar 0
previous=$out/playing.png
save "$bar_end" playing-dark
save_menu menu-dark
headless_stop "$portal_pid" || true
portal_pid=
start_lyrabar 0
previous=$out/playing-dark.png
headless_poll 30 0.2 shows "$bar_end" || fail "the bar did not come back light"

previous=$out/playing.png
playerctl -p mpv pause
save "$bar_end" paused

headless_stop "$mpv_pid" || true
mpv_pid=
save "$bar_end" idle

if [[ -n $check ]]; then
  differ=0
  for picture in "$out"/*.png; do
    name=$(basename "$picture")
    if [[ ! -e $committed/$name ]]; then
      echo "screenshots: $name is not committed" >&2
      differ=1
    elif ! compare -metric AE "$picture" "$committed/$name" null: 2>/dev/null; then
      echo "screenshots: $name differs from the committed one" >&2
      differ=1
    fi
  done
  ((differ == 0)) || fail "regenerate with scripts/screenshots.sh"
  echo "screenshots: the committed pictures match"
fi
