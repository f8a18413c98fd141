#!/usr/bin/env bash
# "lyrabar --watch" against the running Lyrabar and mpv, on a private X server and session bus:
# with none running it says so and exits 1; with one running, the plain form prints a line for
# each change of the strip's text and the JSON form one valid object for each change of what it
# tells (a pause too), neither prints anything while nothing changes, SIGINT and SIGTERM end
# them with status 0, and a watch whose Lyrabar goes says so and exits 1.
#   watch.sh LYRABAR OUTPUT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/headless.sh"

lyrabar=$1
out=$2

headless_require Xvfb dbus-daemon mpv ffmpeg playerctl jq "$headless_mpris_script"

work=$(mktemp -d)
mkdir -p "$out"
rm -f "$out"/*.log "$out"/*.txt
bus_pid='' mpv_pid='' lyrabar_pid='' plain_pid='' json_pid=''
cleanup() {
  headless_stop_all "$plain_pid" "$json_pid" "$lyrabar_pid" "$mpv_pid" "$bus_pid" \
    "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { headless_fail "e2e: FAIL:" "$out/lyrabar.log" "$*"; }

headless_display "$work" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
conf=$XDG_CONFIG_HOME/lyrabar/lyrabar.conf
mkdir -p "$(dirname "$conf")"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$conf"
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>/dev/null &
bus_pid=$!
addressed() { [[ -s $work/bus ]]; }
headless_poll 50 0.1 addressed || fail "no private session bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

# --- with none running
for form in "" --json; do
  # shellcheck disable=SC2086
  timeout 10 "$lyrabar" --watch $form >"$work/out" 2>"$work/err"
  status=$?
  ((status == 1)) || fail "--watch $form exited with $status, not 1"
  grep -qx 'lyrabar: Lyrabar is not running in this session' "$work/err" ||
    fail "--watch $form did not say why: $(cat "$work/err")"
  [[ ! -s $work/out ]] || fail "--watch $form printed: $(cat "$work/out")"
done
echo "e2e: --watch with none running: $(cat "$work/err")"

# --- mpv playing two tracks, each repeating until it is told to go on, and Lyrabar following it
headless_track "$work/first.ogg" "First Tone" || fail "ffmpeg could not make the track"
headless_track "$work/second.ogg" "Second Tone" 60 660 || fail "ffmpeg could not make the track"
headless_mpv "$work/mpv.log" "$work/first.ogg" "$work/second.ogg" ||
  fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
mpv_pid=$headless_mpv_pid
"$lyrabar" >"$out/lyrabar.log" 2>&1 &
lyrabar_pid=$!
headless_poll 100 0.1 headless_panel >/dev/null || fail "no strip"

"$lyrabar" --watch >"$out/plain.txt" 2>"$out/plain.log" &
plain_pid=$!
"$lyrabar" --watch --json >"$out/json.txt" 2>"$out/json.log" &
json_pid=$!
lines() { wc -l <"$1"; }
has_lines() { (($(lines "$1") >= $2)); }
headless_poll 100 0.1 has_lines "$out/plain.txt" 1 || fail "--watch printed nothing"
headless_poll 100 0.1 has_lines "$out/json.txt" 1 || fail "--watch --json printed nothing"
[[ $(head -n1 "$out/plain.txt") == "First Tone — Test Tones" ]] ||
  fail "--watch began with '$(head -n1 "$out/plain.txt")'"

# While the track repeats and nothing else changes, neither prints anything, nor even wakes.
wakeups() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/ctxt_switches/ { sum += $2 } END { print sum + 0 }'
}
# Counted once its start-up has settled, as a loaded machine may hand it its answers late.
settled() {
  local before
  before=$(wakeups "$plain_pid")
  sleep 0.2
  [[ $(wakeups "$plain_pid") == "$before" ]]
}
headless_poll 25 0 settled || fail "--watch never came to rest"
plain_wakeups=$(wakeups "$plain_pid")
for _ in 1 2 3 4 5 6 7 8 9 10; do
  (($(lines "$out/plain.txt") == 1 && $(lines "$out/json.txt") == 1)) ||
    fail "a line while nothing changed: $(cat "$out/plain.txt" "$out/json.txt")"
  sleep 0.2
done
plain_wakeups=$(($(wakeups "$plain_pid") - plain_wakeups))
echo "e2e: --watch woke $plain_wakeups times in 2 s while nothing changed"
((plain_wakeups == 0)) || fail "--watch woke $plain_wakeups times while nothing changed"

# A pause changes what the JSON form tells, not the text; the next track changes both.
playerctl -p mpv pause
headless_poll 50 0.1 has_lines "$out/json.txt" 2 || fail "--watch --json did not tell the pause"
playerctl -p mpv play
headless_poll 50 0.1 has_lines "$out/json.txt" 3 || fail "--watch --json did not tell the play"
playerctl -p mpv next
# Until mpv has read the new file's tags it may name the track by its file: the strip shows that
# for a moment, and --watch tells it too (on a loaded machine the moment is long enough).
plain_next() { [[ $(tail -n1 "$out/plain.txt") == "Second Tone — Test Tones" ]]; }
json_next() { [[ $(tail -n1 "$out/json.txt" | jq -r .text) == "Second Tone — Test Tones" ]]; }
headless_poll 50 0.1 plain_next || fail "--watch did not tell the next track: $(cat "$out/plain.txt")"
headless_poll 50 0.1 json_next || fail "--watch --json did not tell the next track: $(cat "$out/json.txt")"
between=$(sed -n '2,$p' "$out/plain.txt" | sed '$d' | grep -vx 'second.ogg')
[[ -z $between ]] || fail "--watch printed more: $(cat "$out/plain.txt")"

# Each JSON line is one object, as waybar reads it.
classes=$(jq -r '.class' "$out/json.txt" | tr '\n' ' ') || fail "not JSON: $(cat "$out/json.txt")"
[[ $classes =~ ^playing\ paused\ playing\ (playing\ )?playing\ $ ]] || fail "the classes were: $classes"
[[ $(jq -r '.alt' "$out/json.txt" | sort -u) == mpv ]] || fail "alt is not the player"
[[ $(tail -n1 "$out/json.txt" | jq -r '.tooltip') == $'Second Tone\nTest Tones\nGenerated' ]] ||
  fail "the tooltip was: $(tail -n1 "$out/json.txt" | jq '.tooltip')"
[[ $(tail -n1 "$out/json.txt" | jq -r '.text') == "Second Tone — Test Tones" ]] ||
  fail "the text was: $(tail -n1 "$out/json.txt" | jq '.text')"
echo "e2e: --watch printed $(lines "$out/plain.txt") lines, --watch --json $(lines "$out/json.txt")"

# --- SIGINT ends a watch with status 0; a watch whose Lyrabar goes says so and exits 1
exited() { ! kill -0 "$1" 2>/dev/null; }
kill -INT "$plain_pid"
headless_poll 50 0.1 exited "$plain_pid" || fail "--watch did not end on SIGINT"
wait "$plain_pid"
status=$?
plain_pid=
((status == 0)) || fail "--watch exited with $status on SIGINT"
kill -TERM "$lyrabar_pid"
headless_poll 50 0.1 exited "$lyrabar_pid" || fail "lyrabar did not quit"
lyrabar_pid=
headless_poll 50 0.1 exited "$json_pid" || fail "--watch --json went on after Lyrabar had gone"
wait "$json_pid"
status=$?
json_pid=
((status == 1)) || fail "--watch --json exited with $status when Lyrabar went, not 1"
grep -qx 'lyrabar: the running Lyrabar has gone' "$out/json.log" ||
  fail "--watch --json did not say why it ended: $(cat "$out/json.log")"
echo "e2e: SIGINT ended --watch with 0; Lyrabar's end ended --watch --json with 1"

# SIGTERM, with a Lyrabar running again.
"$lyrabar" >>"$out/lyrabar.log" 2>&1 &
lyrabar_pid=$!
headless_poll 100 0.1 headless_panel >/dev/null || fail "no strip the second time"
"$lyrabar" --watch >"$work/again.txt" 2>&1 &
plain_pid=$!
headless_poll 100 0.1 has_lines "$work/again.txt" 1 || fail "--watch printed nothing the second time"
kill -TERM "$plain_pid"
headless_poll 50 0.1 exited "$plain_pid" || fail "--watch did not end on SIGTERM"
wait "$plain_pid"
status=$?
plain_pid=
((status == 0)) || fail "--watch exited with $status on SIGTERM"
echo "e2e: SIGTERM ended --watch with 0"
exit 0
