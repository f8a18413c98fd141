#!/usr/bin/env bash
# Lyrabar follows outputs on Wayland: on a sway nested in a headless one (so that an output can
# be taken away), with two outputs, the strip sits on one; when that one goes it shows on the
# other; an added output leaves it where it is; with every output gone it waits, and shows on
# the next one added; SIGTERM ends it with 0. Read from each output's screenshot, the workspace
# areas and the program's protocol log. As root, everything runs as an unprivileged account.
#   outputs_on_sway.sh LYRABAR PROBE INPUT SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

if [[ -z ${LYRABAR_WAYLAND_WORK:-} ]]; then
  here=$(dirname "${BASH_SOURCE[0]}")
  # shellcheck source=SCRIPTDIR/../../scripts/headless.sh
  source "$here/../../scripts/headless.sh"
  # shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
  source "$here/../../scripts/wayland.sh"
  wayland_run_staged "$0" "$1" "$2" "$3" "$4" sway swaymsg grim jq setpriv dbus-run-session
fi

lyrabar=$1
probe=$2
# INPUT ($3) is staged like the other tests', but nothing here clicks.
shots=$4
work=$LYRABAR_WAYLAND_WORK
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$work/stage/headless.sh"
# shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
source "$work/stage/wayland.sh"

lyrabar_pid=''
cleanup() { headless_stop_all "$lyrabar_pid" "$wayland_nested_pid" "$wayland_sway_pid"; }
trap cleanup EXIT
log=$shots/lyrabar.log
protocol=$shots/lyrabar.protocol
fail() { headless_fail "e2e: FAIL:" "$log" "$*"; }
poll() { headless_poll "$@"; }

# Two outputs side by side, each a window of the outer sway.
wayland_start "$work" 1600x900 || fail "sway did not start"
wayland_start_nested "$work" 2 || fail "the nested sway did not start"
echo "e2e: nested outputs: $(wayland_outputs | tr '\n' ' ')"

mkdir -p "$XDG_CONFIG_HOME/lyrabar"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
WAYLAND_DEBUG=client LYRABAR_DESKTOP=wayland "$lyrabar" >>"$log" \
  2> >(tee -a "$protocol" | grep --line-buffered -v '^\[ *[0-9.]*\]' >>"$log") &
lyrabar_pid=$!
alive() { kill -0 "$lyrabar_pid" 2>/dev/null; }

# Layer surfaces the program has made, and those it still holds.
made() { grep -c 'get_layer_surface(new id' "$protocol"; }
held() {
  awk '/get_layer_surface\(new id/ { n++ } /zwlr_layer_surface_v1@[0-9]*\.destroy\(\)/ { n-- }
    END { print n + 0 }' "$protocol"
}

# strip_on OUTPUT NAME: the strip shows on OUTPUT, and only there: OUTPUT's screenshot shows it
# with the note, OUTPUT's workspace starts below it, the other outputs' at the top without it,
# and the program holds one layer surface. Each output's screenshot stays as NAME-OUTPUT.png.
seen=
strip_on() {
  local output top shot
  seen=
  alive || return 1
  for output in $(wayland_outputs); do
    top=$(wayland_top_on "$output") shot=$shots/$2-$output.png
    wayland_shot_of "$output" "$shot" || return 1
    seen+="$output: $("$probe" "$shot" idle nomenu), workspace at y=$top; "
    if [[ $output == "$1" ]]; then
      "$probe" "$shot" idle nomenu >/dev/null && [[ $top == 22 ]] || return 1
    else
      ! "$probe" "$shot" idle >/dev/null && [[ $top == 0 ]] || return 1
    fi
  done
  seen+="$(held) layer surface(s) held"
  (($(held) == 1))
}
expect_strip_on() {
  poll 50 0.2 strip_on "$1" "$2" || fail "the strip is not on $1 alone ($seen); see $shots/$2-*.png"
  echo "e2e: $2: $seen"
}

# --- at the start: on one output, whichever the compositor picks
home=
placed() {
  local output
  for output in $(wayland_outputs); do
    [[ $(wayland_top_on "$output") == 22 ]] && home=$output && return 0
  done
  return 1
}
poll 50 0.2 placed || fail "no workspace starts below a strip: $(swaymsg -t get_workspaces -r)"
expect_strip_on "$home" start

# --- the output it sits on goes: it shows on the one that is left
wayland_remove_output "$home" || fail "$home could not be removed"
left=$(wayland_outputs)
[[ $(wc -l <<<"$left") == 1 ]] || fail "not one output left: $left"
expect_strip_on "$left" moved

# --- an output is added: it stays where it is, on the same layer surface
before=$(made)
added=$(wayland_add_output) || fail "no output could be added"
# The program has heard of the new output once its name is in the log; from then on the strip
# must not move.
told() { grep -q "zxdg_output_v1@[0-9]*\.name(\"$added\")" "$protocol"; }
poll 50 0.1 told || fail "the program was not told of $added"
expect_strip_on "$left" stayed
(($(made) == before)) || fail "the strip was made again ($before, then $(made) layer surfaces)"

# --- the other output goes: it stays; then the last goes too, and it waits
before=$(made) removals=$(grep -c 'global_remove(' "$protocol")
wayland_remove_output "$added" || fail "$added could not be removed"
heard() { (($(grep -c 'global_remove(' "$protocol") > removals)); }
poll 50 0.1 heard || fail "the program was not told that $added went"
expect_strip_on "$left" other-gone
(($(made) == before)) || fail "the strip was made again when $added went"
wayland_remove_output "$left" || fail "$left could not be removed"
[[ -z $(wayland_outputs) ]] || fail "outputs left: $(wayland_outputs)"
hidden() { alive && (($(held) == 0)); }
poll 50 0.1 hidden || fail "with no outputs: $(alive && echo "$(held) layer surface(s) held" || echo "lyrabar ended")"
echo "e2e: no outputs; lyrabar still runs, holding no layer surface"

# --- an output comes: it shows there
added=$(wayland_add_output) || fail "no output could be added after the last went"
expect_strip_on "$added" back

# --- SIGTERM: exit 0
kill -TERM "$lyrabar_pid"
exited() { ! alive; }
poll 50 0.1 exited || fail "lyrabar did not quit on SIGTERM"
wait "$lyrabar_pid"
status=$?
lyrabar_pid=
((status == 0)) || fail "lyrabar exited with $status on SIGTERM"
exit 0
