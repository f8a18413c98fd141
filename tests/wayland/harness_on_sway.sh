#!/usr/bin/env bash
# The Wayland harness on its own, against two foot terminals on a headless sway: a click of the
# virtual pointer focuses the window under it, at scale 1 and, with the output's mode doubled,
# at scale 2; keys sent by reach the focused terminal; screenshots come in device pixels.
# When the end-to-end test fails, this one tells whether the harness is at fault.
#   harness_on_sway.sh POINTER
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

if [[ -z ${LYRABAR_WAYLAND_WORK:-} ]]; then
  here=$(dirname "${BASH_SOURCE[0]}")
  # shellcheck source=SCRIPTDIR/../../scripts/headless.sh
  source "$here/../../scripts/headless.sh"
  # shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
  source "$here/../../scripts/wayland.sh"
  absent=$(headless_missing sway swaymsg grim foot jq setpriv dbus-run-session identify)
  if [[ -n $absent ]]; then
    echo "harness: missing $absent; ./test installs what it needs" >&2
    exit 1
  fi
  work=$(mktemp -d)
  wayland_stage "$work" "$1" "$here/../../scripts/headless.sh" "$here/../../scripts/wayland.sh" \
    >/dev/null || exit 1
  wayland_relaunch "$work" "$0" "$work/stage/$(basename "$1")"
  status=$?
  ((status == 0)) || sed 's/^/sway: /' "$work/sway.log" >&2
  rm -rf "$work"
  exit "$status"
fi

input=$1
work=$LYRABAR_WAYLAND_WORK
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$work/stage/headless.sh"
# shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
source "$work/stage/wayland.sh"

left_pid='' right_pid=''
cleanup() {
  headless_stop_all "$left_pid" "$right_pid" "$wayland_input_pid" "$wayland_sway_pid"
}
trap cleanup EXIT
fail() { headless_fail "harness: FAIL:" "" "$*"; }

wayland_start "$work" 1024x768 || fail "sway did not start"
wayland_input_start "$input" || fail "the virtual pointer and keyboard did not start"

# Two terminals side by side; the left one writes the first line typed into it to a file.
foot --app-id=left sh -c "read -r line && echo \"\$line\" >'$work/typed'; read -r _" \
  >/dev/null 2>&1 &
left_pid=$!
shown() { [[ -n $(wayland_window_rect "$1") ]]; }
headless_poll 50 0.1 shown left || fail "the left terminal showed no window"
foot --app-id=right sh -c 'read -r _' >/dev/null 2>&1 &
right_pid=$!
headless_poll 50 0.1 shown right || fail "the right terminal showed no window"

focused_is() { [[ $(wayland_focused_app) == "$1" ]]; }
# click_focuses X Y APP: a left click at X Y (logical pixels) focuses APP's window.
click_focuses() {
  wayland_input move "$1" "$2" click left || fail "the pointer did not click at $1 $2"
  headless_poll 50 0.1 focused_is "$3" || fail "a click at $1 $2 left $(wayland_focused_app) focused, not $3"
}
# shot_is WIDTHxHEIGHT: a screenshot of the output has that size.
shot_is() { wayland_shot "$work/shot.png" && [[ $(identify -format '%wx%h' "$work/shot.png") == "$1" ]]; }

[[ $(wayland_input size) == "1024 768" ]] || fail "the pointer sees an output of $(wayland_input size)"
shot_is 1024x768 || fail "the screenshot is not 1024x768"
click_focuses 200 300 left
click_focuses 800 300 right
click_focuses 200 300 left
echo "harness: clicks at scale 1 focus the window under the pointer"

wayland_keys h e l l o Return || fail "the keyboard could not type"
typed() { [[ $(cat "$work/typed" 2>/dev/null) == hello ]]; }
headless_poll 50 0.1 typed || fail "the keys did not reach the focused terminal: $(cat "$work/typed" 2>/dev/null)"
echo "harness: keys reach the focused window"

wayland_output 2048x1536 2 || fail "sway did not take the mode and scale"
[[ $(wayland_input size) == "1024 768" ]] || fail "at scale 2 the pointer sees $(wayland_input size)"
shot_is 2048x1536 || fail "at scale 2 the screenshot is not in device pixels"
click_focuses 800 300 right
click_focuses 200 300 left
echo "harness: at scale 2, clicks land in logical pixels and screenshots come in device pixels"
echo "harness: passed"
