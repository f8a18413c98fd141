#!/usr/bin/env bash
# How often Lyrabar wakes while other programs come and go on the session bus: the program alone
# (no player) on a private Xvfb and session bus, first quiet, then while a client connects to the
# bus ten times a second. Wake-ups are the voluntary and involuntary context switches of all its
# threads, read from /proc/PID/task/*/status.
#   bench/bus_wakeups.sh [LYRABAR] [SECONDS]   (defaults: build/bin/lyrabar beside this folder, 10)
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/../scripts/headless.sh
source "$here/../scripts/headless.sh"
lyrabar=${1:-$here/../build/bin/lyrabar}
seconds=${2:-10}

if [[ -z "${LYRABAR_WAKEUPS_PRIVATE_BUS:-}" ]]; then
  absent=$(headless_missing Xvfb dbus-run-session dbus-send xdotool xprop)
  [[ -x $lyrabar ]] || absent+=" $lyrabar"
  if [[ -n ${absent# } ]]; then
    echo "bus_wakeups: missing ${absent# }" >&2
    exit 1
  fi
  exec dbus-run-session --config-file="$headless_bus_conf" -- env LYRABAR_WAKEUPS_PRIVATE_BUS=1 bash "$0" "$@"
fi

work=$(mktemp -d)
mkdir -p "$work/config/lyrabar"
lyrabar_pid=''

cleanup() {
  headless_stop_all "$lyrabar_pid" "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { headless_fail "bus_wakeups: FAIL:" "$work/lyrabar.log" "$*"; }

# headless_display's own message is dropped: fail gives it, with this script's prefix.
headless_display "$work" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
unset LYRABAR_PLAYER
# No first-run question: nothing but the panel is on the screen.
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$work/config/lyrabar/lyrabar.conf"

"$lyrabar" >"$work/lyrabar.log" 2>&1 &
lyrabar_pid=$!
headless_poll 100 0.1 headless_panel >/dev/null || fail "no panel window appeared"
sleep 2  # past start-up

# switches PID: the context switches of every thread alive now
switches() {
  local task key value total=0
  for task in /proc/"$1"/task/*; do
    while read -r key value; do
      case $key in
        voluntary_ctxt_switches: | nonvoluntary_ctxt_switches:) total=$((total + value)) ;;
      esac
    done <"$task/status" 2>/dev/null
  done
  echo "$total"
}
now_ns() { date +%s%N; }
# wait_until NS: sleeps until the clock reads NS
wait_until() {
  local us=$((($1 - $(now_ns)) / 1000))
  ((us > 0)) && sleep "$(printf '%d.%06d' $((us / 1000000)) $((us % 1000000)))"
  return 0
}
# window NAME CONNECTS_A_SECOND: one window of $seconds, with that many new bus clients a second
window() {
  local name=$1 rate=$2 before after t0 i clients=0
  before=$(switches "$lyrabar_pid")
  t0=$(now_ns)
  if ((rate > 0)); then
    for ((i = 1; i <= seconds * rate; i++)); do
      # Each dbus-send is a new connection: it appears on the bus, asks once and leaves.
      dbus-send --session --dest=org.freedesktop.DBus --print-reply / \
        org.freedesktop.DBus.GetId >/dev/null && clients=$((clients + 1))
      wait_until $((t0 + i * 1000000000 / rate))
    done
  else
    wait_until $((t0 + seconds * 1000000000))
  fi
  after=$(switches "$lyrabar_pid")
  printf '%-34s %8.1f s %6d clients %8d wake-ups\n' "$name" \
    "$(awk -v ns=$(($(now_ns) - t0)) 'BEGIN { print ns / 1e9 }')" "$clients" $((after - before))
}

window "quiet" 0
window "a client connecting 10 times/s" 10
kill -0 "$lyrabar_pid" 2>/dev/null || fail "lyrabar ended during the measurement"
