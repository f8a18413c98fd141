#!/usr/bin/env bash
# What keeps the suite apart from the developer's desktop, checked on this build: every test
# ctest knows runs with the tests' fonts (FONTCONFIG_FILE), a bus address of its own
# (DBUS_SESSION_BUS_ADDRESS) and no display of the caller's; that font configuration offers
# DejaVu's six core faces and nothing else, whatever fonts the machine has; and the tests' bus
# configuration offers no service to start.
#   check_hermetic.sh CTEST BUILD_DIR FONTS_CONF BUS_CONF
set -uo pipefail
ctest=$1
build=$2
fonts_conf=$3
bus_conf=$4
status=0
fail() {
  echo "hermetic: FAIL: $*" >&2
  status=1
}

# --- the tests' environment, as ctest would set it
listing=$("$ctest" --test-dir "$build" --show-only=json-v1) || fail "ctest could not list the tests"
loose=$(jq -r '.tests[] |
  ([.properties[]? | select(.name == "ENVIRONMENT_MODIFICATION") | .value[]]) as $changes |
  select(($changes | index("DISPLAY=unset:")) == null
    or ([$changes[] | select(startswith("FONTCONFIG_FILE=set:") or
                             startswith("DBUS_SESSION_BUS_ADDRESS=set:"))] | length) != 2) |
  .name' <<<"$listing")
tests=$(jq '.tests | length' <<<"$listing")
[[ -z $loose ]] || fail "tests without the tests' fonts, bus address or display: $loose"
((tests > 100)) || fail "only $tests tests listed"
echo "hermetic: $tests tests, each with FONTCONFIG_FILE, DBUS_SESSION_BUS_ADDRESS and no DISPLAY"

# --- the fonts: exactly the core faces, however many the system has
faces=$(FONTCONFIG_FILE=$fonts_conf fc-list --format '%{file}\n' | sort)
expected=$(printf '/usr/share/fonts/truetype/dejavu/%s.ttf\n' DejaVuSans DejaVuSans-Bold \
  DejaVuSansMono DejaVuSansMono-Bold DejaVuSerif DejaVuSerif-Bold | sort)
[[ $faces == "$expected" ]] || fail "the tests' fonts are not DejaVu's core faces: $faces"
[[ $(FONTCONFIG_FILE=$fonts_conf fc-match --format '%{family[0]}' sans-serif) == "DejaVu Sans" ]] ||
  fail "sans-serif is not DejaVu Sans under the tests' fonts"
echo "hermetic: the tests' fonts are DejaVu's six core faces (the system has $(env -u FONTCONFIG_FILE fc-list | wc -l))"

# --- the bus: nothing to start
work=$(mktemp -d)
bus_pid=
trap 'if [[ -n $bus_pid ]]; then kill "$bus_pid" 2>/dev/null; fi; rm -rf "$work"' EXIT
dbus-daemon --config-file="$bus_conf" --fork --print-address=3 --print-pid=4 \
  3>"$work/address" 4>"$work/pid" || fail "no bus with $bus_conf"
bus_pid=$(head -n1 "$work/pid")
names=$(dbus-send --bus="$(head -n1 "$work/address")" --print-reply --dest=org.freedesktop.DBus \
  /org/freedesktop/DBus org.freedesktop.DBus.ListActivatableNames | sed -n 's/^ *string "\(.*\)"$/\1/p')
[[ $names == org.freedesktop.DBus ]] || fail "the tests' bus can start services: $names"
echo "hermetic: the tests' bus starts no services"
exit "$status"
