#!/usr/bin/env bash
# Runs a test program on a private Xvfb of its own, with Qt's X11 platform:
#   under_xvfb.sh PROGRAM [ARGUMENTS...]
# Exits with the program's status; 1 when the server does not start.
set -uo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/headless.sh"

work=$(mktemp -d)
cleanup() {
  headless_stop "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
headless_display "$work" || exit 1
# No session bus: with DISPLAY set, the bus library would otherwise start one of its own
# through the X server, and keep its connection for the life of the test.
DBUS_SESSION_BUS_ADDRESS=disabled: QT_QPA_PLATFORM=xcb "$@"
