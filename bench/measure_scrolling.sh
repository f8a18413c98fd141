#!/usr/bin/env bash
# What scrolling costs on each desktop, in one run: Lyrabar on a private Xvfb, then on a private
# headless sway: first the display server alone, then with the program and mpv playing a title
# far wider than the view, then that one paused with Scroll While Paused off, then one that fits.
# For each it prints the CPU time as % of one core
# and the wake-ups a second (voluntary and involuntary context switches of every thread) of
# Lyrabar, and apart from them those of the display server (Xvfb, or sway, which composites and
# renders on the CPU here).
#   bench/measure_scrolling.sh [LYRABAR]      (default: build/bin/lyrabar beside this folder)
# As root, everything runs as an unprivileged account: sway refuses root.
# Environment: SCROLL_SECONDS (30), IDLE_SECONDS (15): the lengths of the windows.
set -uo pipefail

if [[ -z ${LYRABAR_WAYLAND_WORK:-} ]]; then
  here=$(cd "$(dirname "$0")" && pwd)
  lyrabar=${1:-$here/../build/bin/lyrabar}
  # shellcheck source=scripts/headless.sh
  source "$here/../scripts/headless.sh"
  # shellcheck source=scripts/wayland.sh
  source "$here/../scripts/wayland.sh"
  absent=$(headless_missing Xvfb sway swaymsg grim jq setpriv dbus-run-session mpv ffmpeg \
    playerctl import "$headless_mpris_script")
  [[ -x $lyrabar ]] || absent+=" $lyrabar"
  if [[ -n ${absent# } ]]; then
    echo "measure: missing ${absent# }" >&2
    exit 1
  fi
  work=$(mktemp -d)
  wayland_stage "$work" "$lyrabar" "$here/../scripts/headless.sh" "$here/../scripts/wayland.sh" \
    >/dev/null || exit 1
  wayland_relaunch "$work" "$0" "$work/stage/$(basename "$lyrabar")"
  status=$?
  rm -rf "$work"
  exit "$status"
fi

lyrabar=$1
work=$LYRABAR_WAYLAND_WORK
scroll_seconds=${SCROLL_SECONDS:-30}
idle_seconds=${IDLE_SECONDS:-15}
# shellcheck source=scripts/headless.sh
source "$work/stage/headless.sh"
# shellcheck source=scripts/wayland.sh
source "$work/stage/wayland.sh"

mpv_pid='' lyrabar_pid=''
cleanup() { headless_stop_all "$lyrabar_pid" "$mpv_pid" "$headless_xvfb_pid" "$wayland_sway_pid"; }
trap cleanup EXIT
fail() { headless_fail "measure: FAIL:" "$work/lyrabar.log" "$*"; }

# counters PID: "<run ns of all threads> <context switches of all threads>"
counters() {
  local task run switches=0 ns=0 key value
  for task in /proc/"$1"/task/*; do
    read -r run _ <"$task/schedstat" 2>/dev/null || continue
    ns=$((ns + run))
    while read -r key value; do
      case $key in
        voluntary_ctxt_switches: | nonvoluntary_ctxt_switches:) switches=$((switches + value)) ;;
      esac
    done <"$task/status"
  done
  echo "$ns $switches"
}
now_ns() { date +%s%N; }

# moving SHOT_COMMAND: whether two pictures of the output, a fifth of a second apart, differ.
moving() {
  local first second
  first=$("$@" | md5sum)
  sleep 0.2
  second=$("$@" | md5sum)
  [[ $first != "$second" ]] && echo yes || echo no
}
x11_picture() { import -window root -crop 520x22+504+0 rgb:- 2>/dev/null; }
wayland_picture() { grim -g '504,0 520x22' -t ppm - 2>/dev/null; }

printf '%-8s %-10s %-8s %7s %9s %11s %7s\n' desktop phase process seconds cpu% wakeups/s moving
# measure DESKTOP PHASE SECONDS SHOT_COMMAND NAME PID [NAME PID...]: one window over every PID
# at once, each reported on a line of its own; the first says whether the picture moved.
measure() {
  local desktop=$1 phase=$2 seconds=$3 shot=$4 seen i t0 t1 ns0 sw0 ns1 sw1
  local names=() pids=() before=() after=()
  shift 4
  while (($# >= 2)); do
    names+=("$1") pids+=("$2")
    shift 2
  done
  seen=$(moving "$shot")
  for i in "${!pids[@]}"; do before[i]=$(counters "${pids[i]}"); done
  t0=$(now_ns)
  sleep "$seconds"
  for i in "${!pids[@]}"; do after[i]=$(counters "${pids[i]}"); done
  t1=$(now_ns)
  for i in "${!pids[@]}"; do
    read -r ns0 sw0 <<<"${before[i]}"
    read -r ns1 sw1 <<<"${after[i]}"
    awk -v d="$desktop" -v p="$phase" -v name="${names[i]}" -v us="$(((t1 - t0) / 1000))" \
      -v ns="$((ns1 - ns0))" -v sw="$((sw1 - sw0))" -v seen="$( ((i == 0)) && echo "$seen")" \
      'BEGIN { printf "%-8s %-10s %-8s %7.1f %9.3f %11.2f %7s\n", d, p, name, us / 1e6, ns / 10 / us,
        sw * 1e6 / us, seen }'
  done
}

# play FILE: mpv, on its own, playing FILE in a loop.
play() {
  headless_stop "$mpv_pid" || true
  headless_mpv "$work/mpv.log" "$1" || fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
  mpv_pid=$headless_mpv_pid
}

# run_desktop DESKTOP SERVER_NAME SERVER_PID SHOT_COMMAND: the program on the desktop just
# started, scrolling and then at rest, measured; then ended.
run_desktop() {
  measure "$1" alone "$idle_seconds" "$4" "$2" "$3"
  mkdir -p "$XDG_CONFIG_HOME/lyrabar"
  printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
  play "$work/long.ogg"
  LYRABAR_DESKTOP=$1 LYRABAR_PLAYER=mpv "$lyrabar" >>"$work/lyrabar.log" 2>&1 &
  lyrabar_pid=$!
  sleep 4 # the first paint, and past the first rest, so the row is moving
  kill -0 "$lyrabar_pid" 2>/dev/null || fail "lyrabar ended on $1"
  measure "$1" scrolling "$scroll_seconds" "$4" lyrabar "$lyrabar_pid" "$2" "$3"
  # Paused with Scroll While Paused off: the rows rest, and the program should not wake.
  headless_stop "$lyrabar_pid" || fail "lyrabar did not end cleanly on $1"
  printf 'scrollWhilePaused=false\n' >>"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
  playerctl -p mpv pause
  LYRABAR_DESKTOP=$1 LYRABAR_PLAYER=mpv "$lyrabar" >>"$work/lyrabar.log" 2>&1 &
  lyrabar_pid=$!
  sleep 4
  kill -0 "$lyrabar_pid" 2>/dev/null || fail "lyrabar ended on $1"
  measure "$1" "paused" "$idle_seconds" "$4" lyrabar "$lyrabar_pid" "$2" "$3"
  play "$work/short.ogg"
  sleep 2
  measure "$1" "at rest" "$idle_seconds" "$4" lyrabar "$lyrabar_pid" "$2" "$3"
  headless_stop "$lyrabar_pid" || fail "lyrabar did not end cleanly on $1"
  lyrabar_pid=
}

# --- the tracks: one whose title is far wider than the 500-point view, one that fits
mkdir -p "$work/home"
export HOME=$work/home
headless_track "$work/long.ogg" \
  "A Title Long Enough To Scroll Across The Whole Panel, With A Subtitle That Goes On Further" 600 ||
  fail "ffmpeg could not make the long track"
headless_track "$work/short.ogg" "Sine Study" 600 || fail "ffmpeg could not make the short track"

# --- X11: Xvfb at 1024x768
headless_display "$work/x11" || fail "no X server"
run_desktop x11 Xvfb "$headless_xvfb_pid" x11_picture
headless_stop "$headless_xvfb_pid"
headless_xvfb_pid=
unset DISPLAY

# --- Wayland: sway at 1024x768, scale 1
wayland_start "$work/wayland" 1024x768 || fail "sway did not start"
run_desktop wayland sway "$wayland_sway_pid" wayland_picture
echo "cpu% is of one core; wake-ups count every thread's context switches"
