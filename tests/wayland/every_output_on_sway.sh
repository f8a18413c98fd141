#!/usr/bin/env bash
# Lyrabar on Wayland on every output: on a sway nested in a headless one (so that an output can
# go as well as come), with "Every Screen" chosen, each of two outputs shows a strip with the
# note and keeps its windows below it; mpv's long title scrolls on both, each step a commit of
# each item's surface and none of the strips'; with the second output at scale 2 its strip is
# 44 device pixels tall and the first's unchanged; a click on the second output's item opens
# the menu there and not on the first; when an output goes its strip goes, and a new output
# gets one, the program holding one layer surface an output throughout; "Primary Screen"
# chosen from Options then leaves one strip. Read from each output's screenshot, the workspace
# areas and the program's protocol log. As root, everything runs as an unprivileged account.
#   every_output_on_sway.sh LYRABAR PROBE INPUT SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

if [[ -z ${LYRABAR_WAYLAND_WORK:-} ]]; then
  here=$(dirname "${BASH_SOURCE[0]}")
  # shellcheck source=SCRIPTDIR/../../scripts/headless.sh
  source "$here/../../scripts/headless.sh"
  # shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
  source "$here/../../scripts/wayland.sh"
  wayland_run_staged "$0" "$1" "$2" "$3" "$4" sway swaymsg grim jq setpriv dbus-run-session \
    mpv ffmpeg playerctl convert "$headless_mpris_script"
fi

lyrabar=$1
probe=$2
input=$3
shots=$4
work=$LYRABAR_WAYLAND_WORK
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$work/stage/headless.sh"
# shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
source "$work/stage/wayland.sh"

lyrabar_pid='' mpv_pid=''
cleanup() {
  headless_stop_all "$lyrabar_pid" "$mpv_pid" "$wayland_input_pid" "$wayland_nested_pid" \
    "$wayland_sway_pid"
}
trap cleanup EXIT
log=$shots/lyrabar.log
protocol=$shots/lyrabar.protocol
fail() { headless_fail "e2e: FAIL:" "$log" "$*"; }
poll() { headless_poll "$@"; }

# Wide enough that each output keeps the left half of its strip plain, as the probe wants, with
# the wide item of a long title.
wayland_start "$work" 2560x900 || fail "sway did not start"
wayland_start_nested "$work" 2 || fail "the nested sway did not start"
wayland_input_start "$input" || fail "the virtual pointer and keyboard did not start"

mkdir -p "$XDG_CONFIG_HOME/lyrabar"
printf '[General]\nshownLaunchAtLoginPrompt=true\nscreens=all\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
WAYLAND_DEBUG=client LYRABAR_DESKTOP=wayland "$lyrabar" >>"$log" \
  2> >(tee -a "$protocol" | grep --line-buffered -v '^\[ *[0-9.]*\]' >>"$log") &
lyrabar_pid=$!
alive() { kill -0 "$lyrabar_pid" 2>/dev/null; }

# Layer surfaces the program holds now.
held() {
  awk '/get_layer_surface\(new id/ { n++ } /zwlr_layer_surface_v1@[0-9]*\.destroy\(\)/ { n-- }
    END { print n + 0 }' "$protocol"
}
# The output's place in the layout: "X Y WIDTH HEIGHT".
rect_of() {
  swaymsg -t get_outputs -r |
    jq -r --arg name "$1" '.[] | select(.name == $name) | "\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)"'
}
# The pointer moves through the layout: the seat's cursor is set, then the virtual pointer
# clicks where it is.
click_on() {
  local x y width _
  read -r x y width _ <<<"$(rect_of "$1")"
  swaymsg seat seat0 cursor set $((x + width - 8)) $((y + 11)) >/dev/null &&
    wayland_input click left && swaymsg seat seat0 cursor set $((x + width / 2)) $((y + 400)) >/dev/null
}

# on_every "STATES" NAME: every output shows its own strip matching STATES with its workspace
# below it, and the program holds one layer surface an output. Screenshots stay as
# NAME-OUTPUT.png.
seen=
on_every() {
  local output count=0 states shot
  read -ra states <<<"$1"
  seen=
  alive || return 1
  for output in $(wayland_outputs); do
    count=$((count + 1)) shot=$shots/$2-$output.png
    wayland_shot_of "$output" "$shot" || return 1
    seen+="$output: $("$probe" "$shot" "${states[@]}"), workspace at y=$(wayland_top_on "$output"); "
    "$probe" "$shot" "${states[@]}" >/dev/null && [[ $(wayland_top_on "$output") == 22 ]] || return 1
  done
  seen+="$(held) layer surface(s) held"
  ((count > 0 && $(held) == count))
}
expect_on_every() {
  poll 50 0.2 on_every "$1" "$2" || fail "$2: not a strip on every output as $1 ($seen)"
  echo "e2e: $2: $seen"
}

# --- a strip on each output
expect_on_every "idle nomenu" start
first=$(wayland_outputs | head -n1) second=$(wayland_outputs | sed -n 2p)

# --- a long title scrolls on both: each step commits both items' surfaces, neither strip's
headless_track "$work/track.ogg" \
  "Sine Study in A, for a Very Patient Listener: First and Only Movement" ||
  fail "ffmpeg could not make the track"
headless_mpv "$work/mpv.log" "$work/track.ogg" ||
  fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
mpv_pid=$headless_mpv_pid
expect_on_every "playing nomenu" playing
surfaces_of() { grep -o "$1" "$protocol" | tail -n2 | grep -o 'wl_surface@[0-9]*$'; }
read -ra strips <<<"$(surfaces_of 'get_layer_surface(new id [a-z_0-9]*@[0-9]*, wl_surface@[0-9]*' | xargs)"
read -ra items <<<"$(surfaces_of 'get_subsurface(new id wl_subsurface@[0-9]*, wl_surface@[0-9]*' | xargs)"
((${#strips[@]} == 2 && ${#items[@]} == 2)) ||
  fail "not two strips with an item each (strips ${strips[*]}, items ${items[*]})"
from=$(wc -l <"$protocol")
commits_of() { tail -n +"$((from + 1))" "$protocol" | grep -c -- "-> $1\.commit()"; }
stepped() { (($(commits_of "${items[0]}") >= 10 && $(commits_of "${items[1]}") >= 10)); }
poll 100 0.1 stepped ||
  fail "the title did not scroll on both (${items[0]}: $(commits_of "${items[0]}"), ${items[1]}: $(commits_of "${items[1]}") commits)"
for strip in "${strips[@]}"; do
  (($(commits_of "$strip") == 0)) || fail "strip $strip was committed $(commits_of "$strip") times while the title scrolled"
done
echo "e2e: scrolling: ${items[0]} $(commits_of "${items[0]}") and ${items[1]} $(commits_of "${items[1]}") commits, none of the strips'"

# --- the second output at scale 2: its strip 44 device pixels tall with the title, the first's
# as it was (one picture for each ratio)
swaymsg output "$second" scale 2 >/dev/null || fail "sway did not scale $second"
grey_at() { convert "$1" -colorspace gray -format "%[fx:int(255*p{$2,$3}+0.5)]" info:; }
scaled_seen=
scaled() {
  local file=$shots/scale-2-$second.png bar last below
  wayland_shot_of "$second" "$file" && wayland_shot_of "$first" "$shots/scale-2-$first.png" ||
    return 1
  bar=$(grey_at "$file" 1 1) last=$(grey_at "$file" 1 43) below=$(grey_at "$file" 1 44)
  scaled_seen="$second: grey $bar at row 1, $last at row 43, $below at row 44; $first: $("$probe" "$shots/scale-2-$first.png" playing)"
  ((bar == last && (below - bar > 20 || bar - below > 20))) &&
    [[ $(convert "$file" -crop "x44+0+0" +repage -format '%[fx:minima < 0.3]' info:) == 1 ]] &&
    "$probe" "$shots/scale-2-$first.png" playing >/dev/null
}
poll 50 0.2 scaled || fail "no strip 44 pixels tall on $second at scale 2 ($scaled_seen)"
echo "e2e: scale 2 on $second: $scaled_seen"
swaymsg output "$second" scale 1 >/dev/null || fail "sway did not scale $second back"

headless_stop "$mpv_pid"
mpv_pid=
expect_on_every "idle nomenu" stopped

# --- a click on the second output's item opens the menu there, and only there (the item is
# one: it shows highlighted on both)
click_on "$second" || fail "the pointer did not click on $second"
menu_on_second() {
  wayland_shot_of "$second" "$shots/menu-$second.png" &&
    wayland_shot_of "$first" "$shots/menu-$first.png" &&
    "$probe" "$shots/menu-$second.png" menu highlighted >/dev/null &&
    "$probe" "$shots/menu-$first.png" nomenu >/dev/null
}
poll 50 0.2 menu_on_second ||
  fail "no menu on $second alone: $second $("$probe" "$shots/menu-$second.png" menu), $first $("$probe" "$shots/menu-$first.png" nomenu)"
echo "e2e: a click on $second opened the menu there: $("$probe" "$shots/menu-$second.png" menu)"
wayland_keys Escape || fail "the keyboard could not send Escape"
expect_on_every "idle nomenu" menu-closed

# --- an output goes: its strip goes with it; one comes: it gets one
wayland_remove_output "$second" || fail "$second could not be removed"
expect_on_every "idle nomenu" output-gone
added=$(wayland_add_output) || fail "no output could be added"
expect_on_every "idle nomenu" output-added
wayland_top_on "$added" >/dev/null || fail "no workspace on $added"
made=$(grep -c 'get_layer_surface(new id' "$protocol")
((made == 3)) || fail "$made layer surfaces made for 3 outputs seen"
echo "e2e: $made layer surfaces made for 3 outputs, $(held) held"

# --- Options > Screens > Primary Screen: at once, one strip is left
click_on "$first" || fail "the pointer did not click on $first"
keys() { wayland_keys "$@" || fail "the keyboard could not send $*"; }
# Options is the fifth line that takes the keys; in it, Screens is the second from the end.
keys Down Down Down Down Right End Up Up Right Return
one_strip() {
  local output tops=
  alive && (($(held) == 1)) || return 1
  for output in $(wayland_outputs); do tops+="$(wayland_top_on "$output") "; done
  seen="workspaces at y=$tops; $(held) layer surface(s) held"
  [[ $tops == "0 22 " || $tops == "22 0 " ]]
}
poll 50 0.2 one_strip || fail "Primary Screen did not leave one strip ($seen)"
echo "e2e: primary screen chosen: $seen"

kill -TERM "$lyrabar_pid"
exited() { ! alive; }
poll 50 0.1 exited || fail "lyrabar did not quit on SIGTERM"
wait "$lyrabar_pid"
status=$?
lyrabar_pid=
((status == 0)) || fail "lyrabar exited with $status on SIGTERM"
exit 0
