#!/usr/bin/env bash
# What Lyrabar costs on a desktop: the program alone on a private Xvfb and session bus, with mpv
# playing a generated track, measured from /proc over all of its threads.
#   bench/measure_desktop.sh [LYRABAR]        (default: build/bin/lyrabar beside this folder)
# For each phase it prints the CPU time as % of one core, wake-ups a second (voluntary and
# involuntary context switches of every thread), the thread count and VmRSS; and once, the time
# from launch to the first frame painted (LYRABAR_TRACE_FIRST_PAINT). Last, the same figures for
# floor/QtPanelFloor.cpp, a bare Qt window woken as often, with and without sending the rows a
# step sends: what this machine charges any Qt program for that much.
# Environment:
#   SCROLL_SECONDS (30)  length of the scrolling window; its VmRSS is sampled every 5 s and the
#                        slope fitted, so a longer run (e.g. 120) shows whether memory is flat;
#                        a second window as long scrolls at two device pixels a point
#                        (QT_SCALE_FACTOR=2), and its CPU is given against the first's
#   IDLE_SECONDS (30)    length of each idle window
#   FLOOR_SECONDS (30)   length of each floor window; 0 leaves the floor out
#   LYRABAR_ENV          extra NAME=VALUE words for the program's environment
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
lyrabar=${1:-$here/../build/bin/lyrabar}
scroll_seconds=${SCROLL_SECONDS:-30}
idle_seconds=${IDLE_SECONDS:-30}
floor_seconds=${FLOOR_SECONDS:-30}

# shellcheck source=scripts/headless.sh
source "$here/../scripts/headless.sh"

if [[ -z "${LYRABAR_MEASURE_PRIVATE_BUS:-}" ]]; then
  absent=$(headless_missing Xvfb dbus-run-session dbus-send mpv ffmpeg playerctl xdotool import \
    "$headless_mpris_script")
  [[ -x $lyrabar ]] || absent+=" $lyrabar"
  if [[ -n ${absent# } ]]; then
    echo "measure: missing ${absent# }" >&2
    exit 1
  fi
  exec dbus-run-session --config-file="$headless_bus_conf" -- env LYRABAR_MEASURE_PRIVATE_BUS=1 bash "$0" "$@"
fi

work=$(mktemp -d)
mpv_pid='' lyrabar_pid='' floor_pid=''
cleanup() {
  headless_stop_all "$floor_pid" "$lyrabar_pid" "$mpv_pid" "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { headless_fail "measure: FAIL:" "$work/lyrabar.log" "$*"; }
stop() { headless_stop "$1" || true; }

# --- the X server and the settings: no first-run question, the default display options
headless_display "$work" || fail "no X server"
mkdir -p "$XDG_CONFIG_HOME/lyrabar"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"

# --- tracks: one whose title is far wider than the 500-point view, one that fits
make_track() { headless_track "$1" "$2" 600 || fail "ffmpeg could not make $1"; }
make_track "$work/long.ogg" \
  "A Title Long Enough To Scroll Across The Whole Panel, With A Subtitle That Goes On Further"
make_track "$work/short.ogg" "Sine Study"

start_player() {
  headless_mpv "$work/mpv.log" "$1" || fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
  mpv_pid=$headless_mpv_pid
}

# --- /proc readings, over every thread alive at the moment of reading
# counters PID: "<run ns of all threads> <context switches of all threads> <threads>"
counters() {
  local pid=$1 task run switches=0 ns=0 threads=0 key value
  for task in /proc/"$pid"/task/*; do
    read -r run _ <"$task/schedstat" 2>/dev/null || continue
    ns=$((ns + run))
    while read -r key value; do
      case $key in
        voluntary_ctxt_switches: | nonvoluntary_ctxt_switches:) switches=$((switches + value)) ;;
      esac
    done <"$task/status"
    threads=$((threads + 1))
  done
  echo "$ns $switches $threads"
}
# The process's own tally, dead threads included, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }
now_ns() { date +%s%N; }

# panel_moves: whether two pictures of the panel's right end, a fifth of a second apart, differ
panel_picture() { import -window root -crop 520x22+504+0 rgb:- 2>/dev/null | md5sum; }
panel_moves() {
  local first second
  first=$(panel_picture)
  sleep 0.2
  second=$(panel_picture)
  [[ $first != "$second" ]] && echo yes || echo no
}

printf '%-30s %7s %7s %11s %8s %9s %7s\n' phase seconds cpu% wakeups/s threads VmRSS-kB moving
# measure NAME SECONDS [ACTION]: one window over $measured; ACTION, if given, runs once a second.
measure() {
  local name=$1 seconds=$2 action=${3:-} moving start_ns end_ns start_ticks end_ticks
  local c0 c1 s i rss_samples=() t0 elapsed
  moving=$(panel_moves)
  read -r -a c0 <<<"$(counters "$measured")"
  start_ticks=$(cpu_ticks "$measured")
  start_ns=$(now_ns)
  t0=$start_ns
  for ((s = 0; s < seconds; s++)); do
    [[ -n $action ]] && $action
    if ((s % 5 == 0)); then rss_samples+=("$(($(now_ns) - t0)) $(rss_kb "$measured")"); fi
    # Sleep to the next whole second of the window, so the actions do not drift it.
    i=$(((t0 + (s + 1) * 1000000000 - $(now_ns)) / 1000))
    ((i > 0)) && sleep "$(printf '%d.%06d' $((i / 1000000)) $((i % 1000000)))"
  done
  read -r -a c1 <<<"$(counters "$measured")"
  end_ticks=$(cpu_ticks "$measured")
  end_ns=$(now_ns)
  rss_samples+=("$((end_ns - t0)) $(rss_kb "$measured")")
  elapsed=$(((end_ns - start_ns) / 1000))
  awk -v name="$name" -v us="$elapsed" -v ns="$((c1[0] - c0[0]))" -v sw="$((c1[1] - c0[1]))" \
    -v threads="${c1[2]}" -v rss="$(rss_kb "$measured")" -v moving="$moving" \
    -v ticks="$((end_ticks - start_ticks))" -v hz="$(getconf CLK_TCK)" 'BEGIN {
      printf "%-30s %7.1f %7.3f %11.2f %8d %9d %7s\n", name, us / 1e6, ns / 10 / us, sw * 1e6 / us,
        threads, rss, moving
      printf "%-30s %7s %7.3f   (from /proc/PID/stat, dead threads included, %d ticks)\n", "", "",
        ticks * 100 / hz * 1e6 / us, ticks
    }'
  printf '%s\n' "${rss_samples[@]}" >"$work/rss-${name//[^a-z]/_}"
  last_run_ns=$(((c1[0] - c0[0]) * 1000000000 / (end_ns - start_ns)))  # CPU ns a second
}
# slope NAME: least-squares slope of the VmRSS samples of a window, kB a minute
slope() {
  awk '{ x = $1 / 6e10; n++; sx += x; sy += $2; sxx += x * x; sxy += x * $2 }
    END { d = n * sxx - sx * sx; printf "%s: VmRSS %d..%d kB over %d samples, slope %+.1f kB/min\n",
      name, first, $2, n, d ? (n * sxy - sx * sy) / d : 0 }
    NR == 1 { first = $2 }' name="$1" "$work/rss-${1//[^a-z]/_}"
}
bus_client() { dbus-send --session --dest=org.freedesktop.DBus --print-reply / \
  org.freedesktop.DBus.GetId >/dev/null; }

# --- start: the long title playing, then the program; launch to first frame
start_player "$work/long.ogg"
read -r -a extra_env <<<"${LYRABAR_ENV:-}"
# launch_lyrabar [NAME=VALUE...]: the program, with these on top of its environment
launch_lyrabar() {
  env LYRABAR_PLAYER=mpv LYRABAR_TRACE_FIRST_PAINT=1 "${extra_env[@]}" "$@" "$lyrabar" \
    >"$work/lyrabar.log" 2>&1 &
  lyrabar_pid=$!
  measured=$lyrabar_pid
}
first_frame() { grep -q '^lyrabar: first frame at ' "$work/lyrabar.log"; }
launched=$(now_ns)
launch_lyrabar
painted=
if headless_poll 100 0.05 first_frame; then
  painted=$(sed -n 's/^lyrabar: first frame at \([0-9]*\)\.\([0-9]*\)$/\1\2/p' "$work/lyrabar.log")
else
  kill -0 "$lyrabar_pid" 2>/dev/null || fail "lyrabar ended"
  echo "measure: this build does not trace its first frame" >&2
fi
sleep 3  # past the first rest, so the row is moving
measure scrolling "$scroll_seconds"
scrolling_ns=$last_run_ns

# --- the same at two device pixels a point, then back to one for the rest
stop "$lyrabar_pid"
launch_lyrabar QT_SCALE_FACTOR=2
headless_poll 100 0.05 first_frame || fail "no first frame at ratio 2"
sleep 3
measure "scrolling at ratio 2" "$scroll_seconds"
scrolling_2_ns=$last_run_ns
stop "$lyrabar_pid"
launch_lyrabar
headless_poll 100 0.05 first_frame || fail "no first frame after ratio 2"

# --- nothing moves: a title that fits, then paused, then no player, then bus traffic
stop "$mpv_pid"
start_player "$work/short.ogg"
sleep 2
measure "idle: a title that fits" "$idle_seconds"
playerctl -p mpv pause
headless_poll 50 0.1 headless_player_is Paused || fail "mpv did not pause"
sleep 2
measure "idle: paused" "$idle_seconds"
stop "$mpv_pid"
mpv_pid=
sleep 2
measure "idle: no player" "$idle_seconds"
measure "idle: bus clients 1/s" "$idle_seconds" bus_client

# --- the floor: a bare Qt window on the same server, woken as often
if ((floor_seconds > 0)); then
  stop "$lyrabar_pid"
  lyrabar_pid=
  floor_source=$here/floor/QtPanelFloor.cpp
  # shellcheck disable=SC2046  # the flags are words
  if c++ -std=c++17 -O2 -fPIC $(pkg-config --cflags Qt6Widgets xcb) "$floor_source" \
    -o "$work/floor" $(pkg-config --libs Qt6Widgets xcb) 2>"$work/floor.log"; then
    for mode in timer send; do
      "$work/floor" "$mode" >/dev/null 2>&1 &
      floor_pid=$!
      measured=$floor_pid
      sleep 2
      label="floor: Qt timer"
      [[ $mode == send ]] && label="floor: Qt timer, rows sent"
      measure "$label" "$floor_seconds"
      stop "$floor_pid"
      floor_pid=
    done
  else
    echo "measure: the floor program did not build: $(cat "$work/floor.log")" >&2
  fi
fi

echo
[[ -n $painted ]] &&
  awk -v us="$(((painted - launched) / 1000))" 'BEGIN { printf "launch to first frame: %.1f ms\n", us / 1000 }'
slope scrolling
awk -v one="$scrolling_ns" -v two="$scrolling_2_ns" 'BEGIN {
  if (one > 0) printf "scrolling at ratio 2: %.2f times the CPU of ratio 1\n", two / one }'
echo "program environment: ${LYRABAR_ENV:-(nothing extra)}"
