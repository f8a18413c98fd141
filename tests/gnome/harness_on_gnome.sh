#!/usr/bin/env bash
# The GNOME harness on its own: GNOME Shell starts headless in its namespaces and leaves its
# overview, XWayland answers with the work area below the 32 px top bar, a screenshot comes at
# the monitor's size, and the pointer and keys reach the shell (a click on "Activities" opens
# the overview, Escape closes it). When the end-to-end test fails, this tells whether the
# harness is at fault.
#   harness_on_gnome.sh INPUT SCREENSHOT_DIR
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
  headless_require xprop identify
  gnome_run_staged "$0" "$2" "$1"
fi

input=$1
shots=$2
work=$LYRABAR_WAYLAND_WORK
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$work/stage/headless.sh"
# shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
source "$work/stage/wayland.sh"
# shellcheck source=SCRIPTDIR/../../scripts/gnome.sh
source "$work/stage/gnome.sh"

cleanup() {
  cp "$work/gnome-shell.log" "$shots/" 2>/dev/null
  headless_stop_all "$gnome_input_pid" "$gnome_shell_pid"
}
trap cleanup EXIT
fail() {
  echo "harness: FAIL: $*" >&2
  exit 1
}

gnome_start "$work" 1280x800 "$input" || fail "GNOME Shell did not come up"
echo "harness: GNOME Shell up, out of its overview"

area() { [[ $(gnome_work_area) == "0 32 1280 768" ]]; }
headless_poll 50 0.1 area || fail "the work area is $(gnome_work_area), not 0 32 1280 768 below the top bar"
echo "harness: XWayland on $DISPLAY, work area $(gnome_work_area)"

gnome_shot "$shots/desktop.png" || fail "no screenshot"
size=$(identify -format '%wx%h' "$shots/desktop.png")
[[ $size == 1280x800 ]] || fail "the screenshot is $size, not 1280x800"
echo "harness: screenshot of $size"

gnome_click_until 50 16 left gnome_overview_is true || fail "a click on Activities did not open the overview"
gnome_shot "$shots/overview.png"
gnome_keys Escape || fail "the keyboard could not send Escape"
headless_poll 50 0.1 gnome_overview_is false || fail "Escape did not close the overview"
echo "harness: a click opened the overview and Escape closed it"
