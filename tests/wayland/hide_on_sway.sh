#!/usr/bin/env bash
# Lyrabar on Wayland hides while nothing plays, when told to: with "Hide When Nothing Plays" on
# and no player, it holds no layer surface and windows have the whole output; once mpv plays the
# strip shows and takes its 22 rows; when mpv quits it goes again; `lyrabar --open-menu` then
# shows it with its menu open, and Escape hides it again. Read from the workspace area,
# screenshots and the program's protocol log. As root, everything runs as an unprivileged account.
#   hide_on_sway.sh LYRABAR PROBE INPUT SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

if [[ -z ${LYRABAR_WAYLAND_WORK:-} ]]; then
  here=$(dirname "${BASH_SOURCE[0]}")
  # shellcheck source=SCRIPTDIR/../../scripts/headless.sh
  source "$here/../../scripts/headless.sh"
  # shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
  source "$here/../../scripts/wayland.sh"
  wayland_run_staged "$0" "$1" "$2" "$3" "$4" sway swaymsg grim jq setpriv dbus-run-session \
    mpv ffmpeg playerctl busctl "$headless_mpris_script"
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
wayland_input move 4 764 || fail "the pointer did not move"

mkdir -p "$XDG_CONFIG_HOME/lyrabar"
printf '[General]\nshownLaunchAtLoginPrompt=true\nhideWhenIdle=true\n' \
  >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
WAYLAND_DEBUG=client LYRABAR_DESKTOP=wayland LYRABAR_PLAYER=mpv "$lyrabar" >>"$log" \
  2> >(tee -a "$protocol" | grep --line-buffered -v '^\[ *[0-9.]*\]' >>"$log") &
lyrabar_pid=$!
alive() { kill -0 "$lyrabar_pid" 2>/dev/null; }

# Layer surfaces the program holds now.
held() {
  awk '/get_layer_surface\(new id/ { n++ } /zwlr_layer_surface_v1@[0-9]*\.destroy\(\)/ { n-- }
    END { print n + 0 }' "$protocol"
}
# The room windows have: "Y HEIGHT" of the workspace's area.
room() { swaymsg -t get_workspaces -r | jq -r '.[] | select(.focused) | "\(.rect.y) \(.rect.height)"'; }
last_seen=
shows() {
  local states file=$shots/$2.png
  read -ra states <<<"$1"
  wayland_shot "$file" || return 1
  last_seen=$("$probe" "$file" "${states[@]}")
}
# hidden NAME: no layer surface, the whole output the windows'; the screenshot stays as NAME.png.
hidden() {
  alive && (($(held) == 0)) && [[ $(room) == "0 768" ]] && wayland_shot "$shots/$1.png"
}
expect_hidden() {
  poll 50 0.2 hidden "$1" ||
    fail "$1: not hidden ($(held) layer surface(s), room $(room)); see $shots/$1.png"
  echo "e2e: $1: hidden, no layer surface, workspace at y height $(room)"
}
# shown STATES NAME: one layer surface, the windows below it, the screenshot matching STATES.
expect_shown() {
  shown() { alive && (($(held) == 1)) && [[ $(room) == "22 746" ]] && shows "$1" "$2"; }
  poll 50 0.2 shown "$1" "$2" ||
    fail "$2: not shown as $1 ($(held) layer surface(s), room $(room); $last_seen)"
  echo "e2e: $2: $last_seen; workspace at y height $(room)"
}

# --- nothing plays: no strip
# It has started once it is on the bus; before that, no layer surface proves nothing.
on_bus() {
  alive && busctl --address="$DBUS_SESSION_BUS_ADDRESS" list 2>/dev/null | grep -q '^org\.lyrabar\.Lyrabar '
}
poll 100 0.1 on_bus || fail "lyrabar did not come onto the session bus"
expect_hidden idle-hidden

# --- a player plays: the strip comes with the title
headless_track "$work/track.ogg" "Hidden Study" || fail "ffmpeg could not make the track"
headless_mpv "$work/mpv.log" "$work/track.ogg" ||
  fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
mpv_pid=$headless_mpv_pid
expect_shown "playing nomenu" playing-shown

# --- the player quits: the strip goes, and windows take the room back
headless_stop "$mpv_pid"
mpv_pid=
expect_hidden stopped-hidden

# --- --open-menu shows it with the menu open; Escape closes the menu, and it hides again
LYRABAR_DESKTOP=wayland timeout 10 "$lyrabar" --open-menu >"$shots/open-menu.log" 2>&1 ||
  fail "lyrabar --open-menu failed: $(cat "$shots/open-menu.log")"
expect_shown "menu highlighted" open-menu-shown
wayland_keys Escape || fail "the keyboard could not send Escape"
expect_hidden menu-closed-hidden

kill -TERM "$lyrabar_pid"
exited() { ! alive; }
poll 50 0.1 exited || fail "lyrabar did not quit on SIGTERM"
wait "$lyrabar_pid"
status=$?
lyrabar_pid=
((status == 0)) || fail "lyrabar exited with $status on SIGTERM"
exit 0
