#!/usr/bin/env bash
# How fast Lyrabar shows its panel and ends on SIGTERM, whatever its session bus does: on a
# private Xvfb, against a real dbus-daemon ("answers"), a bus that takes the connection and never
# answers ("silent"), one that answers late, the first connection only, which leaves the
# program's own connection stuck inside Qt's D-Bus library ("stuck"), and one that answers the
# first connection at once and no other, which holds Qt's screen-reader bridge, and with it the
# main thread, before the panel is shown ("first-only": only the time to end is measured).
#   bench/silent_bus_timing.sh [LYRABAR [STALLED_BUS]]
#     (default: build/bin/lyrabar and build/bin/lyrabar_e2e_stalled_bus beside this folder)
# For each bus it prints, over RUNS starts (default 10), the median and the largest time from
# launch to the first frame painted (LYRABAR_TRACE_FIRST_PAINT) and from SIGTERM to the end of
# the process, with the exit statuses seen.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=SCRIPTDIR/../scripts/headless.sh
source "$here/../scripts/headless.sh"
lyrabar=${1:-$here/../build/bin/lyrabar}
stalled_bus=${2:-$(dirname "$lyrabar")/lyrabar_e2e_stalled_bus}
runs=${RUNS:-10}

for tool in Xvfb dbus-daemon "$lyrabar" "$stalled_bus"; do
  command -v "$tool" >/dev/null || { echo "measure: missing $tool" >&2; exit 1; }
done

work=$(mktemp -d)
mkdir -p "$work/config/lyrabar"
daemon_pid='' bus_pid='' lyrabar_pid=''
cleanup() {
  headless_stop_all "$lyrabar_pid" "$bus_pid" "$daemon_pid" "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { headless_fail "measure: FAIL:" "" "$*"; }
now_ns() { date +%s%N; }

headless_display "$work" 2>/dev/null || fail "Xvfb did not start"
unset AT_SPI_BUS_ADDRESS
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"

real_bus=$work/real-bus
stalled=$work/stalled-bus
socket_ready() { [[ -S $1 ]]; }
dbus-daemon --config-file="$headless_bus_conf" --nofork --address="unix:path=$real_bus" 2>/dev/null &
daemon_pid=$!
headless_poll 100 0.1 socket_ready "$real_bus" || fail "dbus-daemon did not start"

start_bus() {
  headless_stop "$bus_pid"
  rm -f "$stalled"
  "$stalled_bus" "$stalled" "$@" >"$work/bus.log" 2>&1 &
  bus_pid=$!
  headless_poll 100 0.1 socket_ready "$stalled" || fail "the stalled bus did not start"
}

# one_run ADDRESS [release | first-only]: prints "FIRST_FRAME_MS EXIT_MS STATUS". With release,
# the stalled bus is let go once the program has connected, and the run waits for its own
# connection; with first-only, no frame is awaited (none comes, "-"), only the second connection.
one_run() {
  local address=$1 mode=${2:-} launched painted signalled ended status
  # The last run's log goes first: the new process empties it only once it runs, and until then
  # its line would pass for this run's first frame, and SIGTERM come before the handlers.
  rm -f "$work/lyrabar.log"
  launched=$(now_ns)
  DBUS_SESSION_BUS_ADDRESS=$address LYRABAR_TRACE_FIRST_PAINT=1 "$lyrabar" >"$work/lyrabar.log" 2>&1 &
  lyrabar_pid=$!
  first_frame() { grep -qs '^lyrabar: first frame at ' "$work/lyrabar.log"; }
  silenced() { grep -qx silenced "$work/bus.log"; }
  if [[ $mode == first-only ]]; then
    headless_poll 100 0.05 silenced || fail "the program opened no second connection"
    painted=
  else
    headless_poll 1000 0.01 first_frame || fail "no first frame traced: $(cat "$work/lyrabar.log")"
    painted=$(sed -n 's/^lyrabar: first frame at \([0-9]*\)\.\([0-9]*\)$/\1\2/p' "$work/lyrabar.log")
  fi
  if [[ $mode == release ]]; then
    held() { grep -qx held "$work/bus.log"; }
    headless_poll 100 0.05 held || fail "the program did not connect"
    kill -USR1 "$bus_pid"
    headless_poll 100 0.05 silenced || fail "the program did not open its own connection"
  fi
  signalled=$(now_ns)
  kill -TERM "$lyrabar_pid"
  exited() { ! kill -0 "$lyrabar_pid" 2>/dev/null; }
  headless_poll 2000 0.005 exited || fail "no end within 10 s of SIGTERM"
  ended=$(now_ns)
  wait "$lyrabar_pid"
  status=$?
  lyrabar_pid=
  local frame_ms=-
  [[ -n $painted ]] && frame_ms=$(((painted - launched) / 1000000))
  echo "$frame_ms $(((ended - signalled) / 1000000)) $status"
}

# summary NAME FILE: from the runs' "FIRST EXIT STATUS" lines, medians, maxima and statuses.
summary() {
  local firsts exits statuses middle
  mapfile -t firsts < <(cut -d' ' -f1 "$2" | sort -n)
  mapfile -t exits < <(cut -d' ' -f2 "$2" | sort -n)
  statuses=$(cut -d' ' -f3 "$2" | sort | uniq -c | awk '{ printf " %s x%d", $2, $1 }')
  middle=$(((${#firsts[@]} - 1) / 2))
  local frame="no frame"
  [[ ${firsts[middle]} == - ]] || frame="median ${firsts[middle]} ms, max ${firsts[-1]} ms"
  printf '%-10s launch to first frame: %s; SIGTERM to end: median %d ms, max %d ms; exit statuses:%s (%d runs)\n' \
    "$1" "$frame" "${exits[middle]}" "${exits[-1]}" "$statuses" "${#firsts[@]}"
}

# Not in pipelines: the runs must stay in this shell, so that cleanup sees every process.
for ((i = 0; i < runs; i++)); do one_run "unix:path=$real_bus" >>"$work/answers"; done
start_bus
for ((i = 0; i < runs; i++)); do one_run "unix:path=$stalled" >>"$work/silent"; done
for ((i = 0; i < runs; i++)); do
  start_bus "$real_bus" --later-silent
  one_run "unix:path=$stalled" release >>"$work/stuck"
done
for ((i = 0; i < runs; i++)); do
  start_bus "$real_bus" --first-only
  one_run "unix:path=$stalled" first-only >>"$work/first-only"
done
for name in answers silent stuck first-only; do summary "$name" "$work/$name"; done
