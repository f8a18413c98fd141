#!/usr/bin/env bash
# lyrabar_menu_stall against a real mpv on a private session bus: mpv plays a generated track
# with its MPRIS script, and the measurement stops it with SIGSTOP once the bridge has its state.
#   bench/player/menu_stall_mpv.sh [BUILD_DIR [SECONDS]]
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
seconds=${2:-5}

if [[ -z "${LYRABAR_BENCH_PRIVATE_BUS:-}" ]]; then
  exec dbus-run-session --config-file="$headless_bus_conf" -- env LYRABAR_BENCH_PRIVATE_BUS=1 bash "$0" "$build" "$seconds"
fi

# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$here/../../scripts/headless.sh"
work=$(mktemp -d)
trap 'kill -CONT "$headless_mpv_pid" 2>/dev/null; headless_stop_all "$headless_mpv_pid"; rm -rf "$work"' EXIT

headless_track "$work/track.ogg" "Menu Stall" 600 || exit 1
headless_mpv "$work/mpv.log" "$work/track.ogg" || {
  echo "mpv did not come onto the bus: $(cat "$work/mpv.log")" >&2
  exit 1
}
"$build/bin/lyrabar_menu_stall" "$seconds" "$headless_mpv_pid"
