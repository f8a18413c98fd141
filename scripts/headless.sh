# shellcheck shell=bash disable=SC2034,SC2317  # a variable for the caller; helpers run by polls
# A private X server for scripts that show Lyrabar without a desktop: the screenshots, the
# package round trip, the end-to-end tests and the benchmarks. Sourced; the caller brings a
# session bus of its own (dbus-run-session or a dbus-daemon, with headless_bus_conf) and ends
# what it started with headless_stop.

# The project's folder, when this file lies in its scripts/; a staged copy has no tests/ beside it.
headless_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The tests' session bus configuration: no services of the machine's can be started on it (a
# notification daemon would answer the program's notices). The caller may name its own copy.
headless_bus_conf=${LYRABAR_TEST_BUS_CONF:-$headless_root/tests/bus/session.conf}

# headless_fonts WORK: the tests' fonts for everything started from here on, whatever fonts the
# machine has: tests/fonts/fonts.conf.in written to WORK/fonts/fonts.conf with its cache in
# WORK/fonts/cache, exported as FONTCONFIG_FILE. A staged copy of this file keeps the caller's.
headless_fonts() {
  local source=$headless_root/tests/fonts/fonts.conf.in
  [[ -e $source ]] || return 0
  mkdir -p "$1/fonts" &&
    sed "s|@LYRABAR_FONT_CACHE@|$1/fonts/cache|" "$source" >"$1/fonts/fonts.conf" || return 1
  export FONTCONFIG_FILE=$1/fonts/fonts.conf
}

# headless_poll TRIES INTERVAL COMMAND...: runs COMMAND until it succeeds, at most TRIES times.
headless_poll() {
  local tries=$1 interval=$2 i
  shift 2
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep "$interval"
  done
  return 1
}

# headless_stop PID: SIGTERM, then SIGKILL after five seconds; returns the process's status.
headless_stop() {
  local pid=$1 i status=0
  [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null || return 0
  kill "$pid" 2>/dev/null
  for ((i = 0; i < 50; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || status=$?
  return "$status"
}

# headless_stop_all PID...: headless_stop for each, in order, whatever their statuses; for an
# EXIT trap, where an empty PID (one never started, or already ended) is common.
headless_stop_all() {
  local pid
  for pid in "$@"; do
    headless_stop "$pid" || true
  done
}

# headless_fail PREFIX LOG MESSAGE: "PREFIX MESSAGE" on stderr, then LOG, if it has lines, each
# marked as Lyrabar's (LOG may be empty, for none); exits with status 1.
headless_fail() {
  echo "$1 $3" >&2
  [[ -n $2 && -s $2 ]] && sed 's/^/lyrabar: /' "$2" >&2
  exit 1
}

# headless_display WORK [SIZE]: starts Xvfb on a free display (SIZE, 1024x768 unless told),
# exports DISPLAY and a HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR under WORK and the tests' fonts
# (headless_fonts), and sets headless_xvfb_pid.
headless_xvfb_pid=
headless_display() {
  local work=$1 size=${2:-1024x768}
  mkdir -p "$work/home" "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  headless_fonts "$work" || return 1
  # -noreset: a bare server would reset, and refuse clients, whenever its last one leaves.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset -br \
    3>"$work/display" 2>"$work/xvfb.log" &
  headless_xvfb_pid=$!
  named() { [[ -s $work/display ]] && grep -q '^[0-9]' "$work/display"; }
  headless_poll 100 0.1 named || {
    echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    return 1
  }
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
  unset QT_QPA_PLATFORM
}

# The accessibility bus's launcher, as at-spi2-core installs it.
headless_a11y_launcher=/usr/libexec/at-spi-bus-launcher

# headless_screen_reader WORK: the accessibility bus for the session bus in
# DBUS_SESSION_BUS_ADDRESS, started as a desktop starts it (the tests' bus starts no services),
# and the mark a screen reader sets on it, which tells toolkits to show it their widgets; sets
# headless_a11y_pid. The launcher keeps its settings in memory; its log is WORK/a11y.log.
headless_a11y_pid=
headless_screen_reader() {
  local work=$1
  GSETTINGS_BACKEND=memory "$headless_a11y_launcher" >"$work/a11y.log" 2>&1 &
  headless_a11y_pid=$!
  a11y_bus() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1
  }
  headless_poll 50 0.1 a11y_bus || return 1
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled \
    variant:boolean:true >/dev/null
}

# headless_panel: the id of Lyrabar's visible panel (its dock window), if there is one.
headless_panel() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Lyrabar$' 2>/dev/null); do
    if xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DOCK; then
      echo "$id"
      return 0
    fi
  done
  return 1
}

# headless_player_is STATUS: mpv is on the session bus with this playback status.
headless_player_is() { [[ $(playerctl -p mpv status 2>/dev/null) == "$1" ]]; }

# headless_windows_of TYPE: the ids of Lyrabar's visible windows of an EWMH window type (DOCK,
# DIALOG), one a line.
headless_windows_of() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Lyrabar$' 2>/dev/null); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q "_NET_WM_WINDOW_TYPE_$1" && echo "$id"
  done
  return 0
}

# headless_track FILE TITLE [SECONDS [FREQUENCY]]: a sine tone as Ogg Vorbis, tagged with TITLE,
# the artist "Test Tones" and the album "Generated"; 60 seconds of 440 Hz unless told.
headless_track() {
  ffmpeg -nostdin -loglevel error -y -f lavfi -i "sine=frequency=${4:-440}:duration=${3:-60}" \
    -metadata title="$2" -metadata artist="Test Tones" -metadata album="Generated" \
    -c:a libvorbis "$1"
}

# headless_missing ITEM...: the ITEMs this machine lacks, on one line: a command by its name, or
# a file by its path (any ITEM with a slash).
headless_missing() {
  local item missing=()
  for item in "$@"; do
    if [[ $item == */* ]]; then
      [[ -e $item ]] || missing+=("$item")
    else
      command -v "$item" >/dev/null || missing+=("$item")
    fi
  done
  echo "${missing[*]}"
}

# headless_require ITEM...: exits the script with status 1, naming them, when ITEMs are missing.
headless_require() {
  local absent
  absent=$(headless_missing "$@")
  if [[ -n $absent ]]; then
    echo "e2e: missing $absent; ./test installs what it needs" >&2
    exit 1
  fi
}

# mpv's MPRIS plugin, as Debian's mpv-mpris installs it.
headless_mpris_script=/usr/lib/mpv-mpris/mpris.so

# headless_mpv LOG ARG...: mpv with its MPRIS script, playing in a loop without sound or video,
# with ARGs (options and files) and its output in LOG; sets headless_mpv_pid, and succeeds once
# the player is on the session bus as Playing.
headless_mpv_pid=
headless_mpv() {
  local log=$1
  shift
  mpv --no-config --no-terminal --no-video --ao=null --idle=no --loop-file=inf \
    --script="$headless_mpris_script" "$@" >"$log" 2>&1 &
  headless_mpv_pid=$!
  headless_poll 100 0.1 headless_player_is Playing
}
