#!/usr/bin/env bash
# A player flooding the bus, at 200, 1000 and 10,000 signals a second, with Lyrabar's menu closed
# and open (lyrabar_flood), and the floor under it: a bare QtDBus receiver of the same signals
# (lyrabar_dbus_floor). Each run has a private session bus of its own.
#   bench/flood/flood.sh [BUILD_DIR [SECONDS]]
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
seconds=${2:-5}
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime

# Lines of the bus daemon and of Qt's offscreen platform say nothing of the figures.
quiet() { grep -v -e '^dbus-daemon' -e 'fd limit' -e 'plugin does not support' -e '^flood:'; }

for rate in 200 1000 10000; do
  for menu in '' --menu; do
    # shellcheck disable=SC2086  # no menu option is no word at all
    dbus-run-session -- "$build/bin/lyrabar_flood" "$rate" "$seconds" $menu 2>&1 | quiet
  done
  echo "the floor, a bare receiver, at $rate signals a second:"
  dbus-run-session -- "$build/bin/lyrabar_dbus_floor" "$rate" "$seconds" 2>&1 | quiet
done
