#!/usr/bin/env bash
# Lyrabar against a real MPRIS player: a private X server and session bus, mpv playing a
# generated track, and the panel read from screenshots of the root window.
#   panel_with_mpv.sh LYRABAR PROBE SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

lyrabar=$1
probe=$2
shots=$3
mpris_script=/usr/lib/mpv-mpris/mpris.so
import=/usr/bin/import

if [[ -z "${LYRABAR_E2E_PRIVATE_BUS:-}" ]]; then
  missing=()
  for tool in Xvfb dbus-run-session mpv ffmpeg playerctl xdotool xprop "$import"; do
    command -v "$tool" >/dev/null || missing+=("$tool")
  done
  [[ -e $mpris_script ]] || missing+=("$mpris_script")
  if ((${#missing[@]})); then
    echo "e2e: missing ${missing[*]}; ./test installs what it needs" >&2
    exit 1
  fi
  # A bus of our own: dbus-run-session ends it when this script's second half exits.
  exec dbus-run-session -- env LYRABAR_E2E_PRIVATE_BUS=1 bash "$0" "$@"
fi

work=$(mktemp -d)
mkdir -p "$shots" "$work/config" "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
rm -f "$shots"/*.png
xvfb_pid='' mpv_pid='' lyrabar_pid=''

stop() {
  local pid=$1 i
  [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null || return 0
  kill "$pid" 2>/dev/null
  for ((i = 0; i < 50; i++)); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  return 0
}

cleanup() {
  stop "$lyrabar_pid"
  stop "$mpv_pid"
  stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "e2e: FAIL: $*" >&2
  [[ -s $shots/lyrabar.log ]] && sed 's/^/lyrabar: /' "$shots/lyrabar.log" >&2
  exit 1
}

# poll TRIES INTERVAL COMMAND...: runs COMMAND until it succeeds, at most TRIES times.
poll() {
  local tries=$1 interval=$2 i
  shift 2
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep "$interval"
  done
  return 1
}

shoot() { "$import" -window root "$1" 2>/dev/null; }

# shows STATE NAME: the panel's picture matches STATE; the last screenshot stays as NAME.png.
last_seen=
screen_shows() {
  local state=$1 file=$shots/$2.png
  shoot "$file" || return 1
  last_seen=$("$probe" "$file" "$state")
}
expect_screen() {
  local state=$1 name=$2
  poll 50 0.2 screen_shows "$state" "$name" || fail "$state not seen ($last_seen); see $shots/$name.png"
  echo "e2e: $state: $last_seen"
}

# --- the X server: -displayfd picks a free display and names it once it takes connections;
# -noreset keeps it from resetting, and refusing clients, whenever the last one leaves
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset -br 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
display_named() { [[ -s $work/display ]] && grep -q '^[0-9]' "$work/display"; }
poll 100 0.1 display_named || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
DISPLAY=:$(head -n1 "$work/display")
export DISPLAY
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config
unset QT_QPA_PLATFORM

# --- the player, playing a generated track with tags
ffmpeg -nostdin -loglevel error -f lavfi -i "sine=frequency=440:duration=60" \
  -metadata title="Sine Study" -metadata artist="Test Tones" -metadata album="Generated" \
  -c:a libvorbis "$work/track.ogg" || fail "ffmpeg could not make the track"
mpv --no-config --no-terminal --no-video --ao=null --idle=no --loop-file=inf \
  --script="$mpris_script" "$work/track.ogg" >"$work/mpv.log" 2>&1 &
mpv_pid=$!
player_is() { [[ $(playerctl -p mpv status 2>/dev/null) == "$1" ]]; }
poll 100 0.1 player_is Playing || fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"

# --- the program
LYRABAR_PLAYER=mpv "$lyrabar" >"$shots/lyrabar.log" 2>&1 &
lyrabar_pid=$!
panel=
panel_mapped() { panel=$(xdotool search --onlyvisible --name '^Lyrabar$' 2>/dev/null | head -n1); [[ -n $panel ]]; }
poll 100 0.1 panel_mapped || fail "no panel window appeared"

props=$(xprop -id "$panel" _NET_WM_WINDOW_TYPE _NET_WM_STRUT_PARTIAL)
grep -q '_NET_WM_WINDOW_TYPE_DOCK' <<<"$props" || fail "panel is not a dock window: $props"
grep -q 'STRUT_PARTIAL(CARDINAL) = 0, 0, 22, 0' <<<"$props" || fail "no 22-pixel strut: $props"
geometry=$(xdotool getwindowgeometry "$panel")
if ! grep -q 'Position: 0,0' <<<"$geometry" || ! grep -q 'Geometry: 1024x22' <<<"$geometry"; then
  fail "panel is not the screen's top 22 rows: $geometry"
fi

expect_screen playing playing

# --- the menu opens under the item on a click and closes with Escape
xdotool mousemove 1016 11 click 1
expect_screen menu menu-open
xdotool key Escape
expect_screen nomenu menu-closed

playerctl -p mpv pause
poll 50 0.1 player_is Paused || fail "mpv did not pause"
expect_screen paused paused

# --- the player quits: only the note symbol is left
stop "$mpv_pid"
mpv_pid=
expect_screen idle idle

# --- SIGTERM ends the program through its normal teardown
kill -TERM "$lyrabar_pid"
exited() { ! kill -0 "$lyrabar_pid" 2>/dev/null; }
poll 50 0.1 exited || fail "lyrabar did not quit on SIGTERM"
wait "$lyrabar_pid"
status=$?
lyrabar_pid=
((status == 0)) || fail "lyrabar exited with $status on SIGTERM"

echo "e2e: passed; screenshots in $shots"
