#!/usr/bin/env bash
# Lyrabar on Wayland at the bottom edge: on a headless sway with mpv playing, the strip starts at
# the top; "Position" > "Bottom" in Options moves it at once, on the same layer surface and with
# the same item subsurface, to the bottom, where windows end above it; a click there opens the
# menu above the item; a new start keeps the bottom. The probe reads the top edge, so the bottom
# one is read from screenshots turned upside down (the menu then hangs "below" the strip). As
# root, everything runs as an unprivileged account.
#   edge_on_sway.sh LYRABAR PROBE INPUT SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

if [[ -z ${LYRABAR_WAYLAND_WORK:-} ]]; then
  here=$(dirname "${BASH_SOURCE[0]}")
  # shellcheck source=SCRIPTDIR/../../scripts/headless.sh
  source "$here/../../scripts/headless.sh"
  # shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
  source "$here/../../scripts/wayland.sh"
  wayland_run_staged "$0" "$1" "$2" "$3" "$4" sway swaymsg grim jq setpriv dbus-run-session \
    mpv ffmpeg playerctl convert "$headless_mpris_script"
fi

lyrabar=$1
probe=$2
input=$3
shots=$4
work=$LYRABAR_WAYLAND_WORK
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$work/stage/headless.sh"
# shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
source "$work/stage/wayland.sh"

lyrabar_pid='' mpv_pid=''
cleanup() {
  headless_stop_all "$lyrabar_pid" "$mpv_pid" "$wayland_input_pid" "$wayland_sway_pid"
}
trap cleanup EXIT
log=$shots/lyrabar.log
protocol=$shots/lyrabar.protocol
fail() { headless_fail "e2e: FAIL:" "$log" "$*"; }
poll() { headless_poll "$@"; }

wayland_start "$work" 1024x768 || fail "sway did not start"
wayland_input_start "$input" || fail "the virtual pointer and keyboard did not start"
# Parked in the middle, away from both edges and from where the menus hang.
park() { wayland_input move 300 400 || fail "the pointer did not move"; }
park
keys() { wayland_keys "$@" || fail "the keyboard could not send $*"; }

headless_track "$work/track.ogg" "Study at the Bottom" || fail "ffmpeg could not make the track"
headless_mpv "$work/mpv.log" "$work/track.ogg" ||
  fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
mpv_pid=$headless_mpv_pid

conf=$XDG_CONFIG_HOME/lyrabar/lyrabar.conf
mkdir -p "$XDG_CONFIG_HOME/lyrabar"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$conf"
start_lyrabar() {
  WAYLAND_DEBUG=client LYRABAR_DESKTOP=wayland LYRABAR_PLAYER=mpv "$lyrabar" >>"$log" \
    2> >(tee -a "$protocol" | grep --line-buffered -v '^\[ *[0-9.]*\]' >>"$log") &
  lyrabar_pid=$!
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
made() { grep -c 'get_layer_surface(new id' "$protocol"; }
subsurfaces() { grep -c 'get_subsurface(new id' "$protocol"; }
room() { swaymsg -t get_workspaces -r | jq -r '.[] | select(.focused) | "\(.rect.y) \(.rect.height)"'; }

# at EDGE "STATES" NAME: the strip lies along EDGE (top or bottom) matching the probe's STATES,
# and the windows' room is beside it; the screenshot stays as NAME.png (and NAME-turned.png).
last_seen=
at() {
  local edge=$1 states file=$shots/$3.png read=$shots/$3.png want
  read -ra states <<<"$2"
  wayland_shot "$file" || return 1
  if [[ $edge == bottom ]]; then
    read=$shots/$3-turned.png want="0 746"
    convert "$file" -flip "$read" || return 1
  else
    want="22 746"
  fi
  last_seen="$("$probe" "$read" "${states[@]}"), room $(room)"
  "$probe" "$read" "${states[@]}" >/dev/null && [[ $(room) == "$want" ]]
}
expect_at() {
  poll 50 0.2 at "$1" "$2" "$3" || fail "$3: not at the $1 as $2 ($last_seen); see $shots/$3.png"
  echo "e2e: $3: at the $1: $last_seen"
}

# --- at the top, as by default
start_lyrabar
expect_at top "playing nomenu" top
before=$(made) items=$(subsurfaces)

# --- Options > Position > Bottom: the same layer surface moves to the bottom
wayland_input move 1016 11 click left || fail "the pointer did not click the item"
park
expect_at top "menu" top-menu
# Options is the fifth line that takes the keys; in it, Position is the third from the end.
keys Down Down Down Down Right End Up Up Up Right Down Return
expect_at bottom "playing nomenu" bottom
(($(made) == before)) || fail "the strip was made again to move ($before, then $(made) layer surfaces)"
(($(subsurfaces) == items)) || fail "the item's subsurface was made again ($items, then $(subsurfaces))"
grep -q '^edge=bottom$' "$conf" || fail "the edge was not remembered: $(cat "$conf")"

# --- a click at the bottom: the menu opens above the item, and Escape closes it
wayland_input move 1016 757 click left || fail "the pointer did not click the item"
park
expect_at bottom "menu highlighted" bottom-menu
keys Escape
expect_at bottom "playing nomenu" bottom-menu-closed

# --- a new start keeps the bottom
stop_lyrabar
start_lyrabar
expect_at bottom "playing nomenu" bottom-restarted
stop_lyrabar
exit 0
