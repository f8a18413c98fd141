#!/usr/bin/env bash
# Lyrabar on Wayland against a real MPRIS player: a private headless sway and session bus, mpv
# playing a generated track, the panel read from screenshots of the output, clicks and keys
# through the virtual pointer and keyboard of lyrabar_wl_input. As root, everything runs as an
# unprivileged account.
#   panel_on_sway.sh LYRABAR PROBE INPUT SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

if [[ -z ${LYRABAR_WAYLAND_WORK:-} ]]; then
  here=$(dirname "${BASH_SOURCE[0]}")
  # shellcheck source=SCRIPTDIR/../../scripts/headless.sh
  source "$here/../../scripts/headless.sh"
  # shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
  source "$here/../../scripts/wayland.sh"
  wayland_run_staged "$0" "$1" "$2" "$3" "$4" sway swaymsg grim foot jq setpriv dbus-run-session \
    mpv ffmpeg playerctl convert compare "$headless_mpris_script"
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

mpv_pid='' lyrabar_pid='' foot_pid=''
cleanup() {
  headless_stop_all "$lyrabar_pid" "$foot_pid" "$mpv_pid" "$wayland_input_pid" \
    "$wayland_sway_pid"
}
trap cleanup EXIT
log=$shots/lyrabar.log
# What the program asks of the compositor, apart from its log.
protocol=$shots/lyrabar.protocol
fail() { headless_fail "e2e: FAIL:" "$log" "$*"; }
poll() { headless_poll "$@"; }

# --- the compositor: one output of 1024x768 at scale 1
wayland_start "$work" 1024x768 || fail "sway did not start"
wayland_input_start "$input" || fail "the virtual pointer and keyboard did not start"
# The item's end of the strip, in logical pixels.
item_x=1016 item_y=11

# shows "STATE..." NAME: the screenshot matches every STATE of the probe; it stays as NAME.png.
last_seen=
screen_shows() {
  local states file=$shots/$2.png
  read -ra states <<<"$1"
  wayland_shot "$file" || return 1
  last_seen=$("$probe" "$file" "${states[@]}")
}
expect_screen() {
  poll 50 0.2 screen_shows "$1" "$2" || fail "$1 not seen ($last_seen); see $shots/$2.png"
  echo "e2e: $1: $last_seen"
}
# The compositor draws the pointer into the screenshots: after each click it waits far from the
# strip and from where the menu hangs.
park() { wayland_input move 4 764 || fail "the pointer did not move"; }
click() {
  wayland_input move "$item_x" "$item_y" click "$1" || fail "the pointer did not click $1"
  park
}
keys() { wayland_keys "$@" || fail "the keyboard could not send $*"; }

# --- the player
headless_track "$work/track.ogg" \
  "Sine Study in A, for a Very Patient Listener: First and Only Movement" ||
  fail "ffmpeg could not make the track"
headless_mpv "$work/mpv.log" "$work/track.ogg" ||
  fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
mpv_pid=$headless_mpv_pid

# --- the program, on a fresh configuration: the first-run question, answered by a key
conf=$XDG_CONFIG_HOME/lyrabar/lyrabar.conf
entry=$XDG_CONFIG_HOME/autostart/lyrabar.desktop
start_lyrabar() {
  WAYLAND_DEBUG=client LYRABAR_DESKTOP=wayland LYRABAR_PLAYER=mpv "$lyrabar" >>"$log" \
    2> >(tee -a "$protocol" | grep --line-buffered -v '^\[ *[0-9.]*\]' >>"$log") &
  lyrabar_pid=$!
}
stop_lyrabar() {
  kill -TERM "$lyrabar_pid"
  exited() { ! kill -0 "$lyrabar_pid" 2>/dev/null; }
  poll 50 0.1 exited || fail "lyrabar did not quit on SIGTERM"
  wait "$lyrabar_pid"
  local status=$?
  lyrabar_pid=
  ((status == 0)) || fail "lyrabar exited with $status on SIGTERM"
}
alive() { kill -0 "$lyrabar_pid" 2>/dev/null || fail "lyrabar ended"; }
dialog_shown() { alive && (($(wayland_windows_of "$lyrabar_pid") > 0)); }
dialog_gone() { (($(wayland_windows_of "$lyrabar_pid") == 0)); }
has_line() { grep -qx "$2" "$1" 2>/dev/null; }

start_lyrabar
poll 100 0.1 dialog_shown || fail "no first-run question on a fresh configuration"
wayland_shot "$shots/first-run.png"
keys Return
poll 50 0.1 dialog_gone || fail "the first-run question did not close on Return"
poll 50 0.1 has_line "$conf" 'shownLaunchAtLoginPrompt=true' || fail "the answer was not remembered"
# The answer is kept a moment before the entry is written.
entry_written() { grep -qx "Exec=\"$lyrabar\"" "$entry" 2>/dev/null; }
poll 50 0.1 entry_written || fail "Return did not add an autostart entry that starts $lyrabar"
echo "e2e: first run answered by Return: $(grep '^Exec=' "$entry")"

# --- the strip across the top with the title at its right end, windows kept below it
expect_screen playing playing

# --- while the title scrolls, each step is one commit of the item's own surface, with damage
# inside the item, and the strip's surface is left alone
last_match() { grep -o "$1" "$protocol" | tail -n1 | grep -o "$2"; }
strip=$(last_match 'get_layer_surface(new id [a-z_0-9]*@[0-9]*, wl_surface@[0-9]*' 'wl_surface@[0-9]*$')
item=$(last_match 'get_subsurface(new id wl_subsurface@[0-9]*, wl_surface@[0-9]*' 'wl_surface@[0-9]*$')
[[ -n $strip && -n $item ]] || fail "no layer surface with an item subsurface over it (strip '$strip', item '$item')"
from=$(wc -l <"$protocol")
since() { tail -n +"$((from + 1))" "$protocol"; }
commits_of() { since | grep -c -- "-> $1\.commit()"; }
stepped() { (($(commits_of "$item") >= 10)); }
poll 100 0.1 stepped || fail "the scrolling title was not committed on the item's surface"
# The item's width: its last buffer's, at scale 1.
buffer=$(since | grep -o -- "-> $item\.attach(wl_buffer@[0-9]*" | tail -n1 | grep -o 'wl_buffer@[0-9]*$')
item_width=$(last_match "create_buffer(new id $buffer, 0, [0-9]*" '[0-9]*$')
((strip_commits = $(commits_of "$strip"))) && fail "the strip's surface was committed $strip_commits times while the title scrolled"
outside=$(since | grep -o -- "-> $item\.damage([0-9, -]*)" | tr -dc '0-9,-\n' |
  awk -F, -v w="$item_width" '$1 < 0 || $2 < 0 || $1 + $3 > w || $2 + $4 > 22')
[[ -z $outside ]] || fail "damage outside the item, $item_width points wide: $outside"
echo "e2e: scrolling: $(commits_of "$item") commits of the item's surface, none of the strip's"
zone_is() { [[ $(wayland_workspace_top) == "$1" ]]; }
poll 50 0.1 zone_is 22 || fail "windows do not start below the strip: the workspace starts at $(wayland_workspace_top)"
# The terminal writes the first line typed into it to a file.
foot --app-id=e2e-terminal sh -c "read -r line && printf '%s\n' \"\$line\" >'$work/typed'; read -r _" \
  >/dev/null 2>&1 &
foot_pid=$!
terminal=
tiled() { terminal=$(wayland_window_rect e2e-terminal) && [[ -n $terminal ]]; }
poll 50 0.1 tiled || fail "foot showed no window"
read -r _ top _ _ <<<"$terminal"
((top >= 22)) || fail "the tiled terminal reaches into the strip: $terminal"
wayland_shot "$shots/tiled.png"
echo "e2e: a tiled terminal at x y width height $terminal, below the strip"

# --- the strip holds the keyboard only while its menu is open: Escape goes to the menu, and
# what is typed after it to the terminal, which kept its focus
focused_is() { [[ $(wayland_focused_app) == "$1" ]]; }
poll 50 0.1 focused_is e2e-terminal || fail "the new terminal did not get the focus"
click left
expect_screen "menu highlighted" menu-over-terminal
keys Escape
expect_screen nomenu menu-over-terminal-closed
keys o k Return
typed() { [[ -s $work/typed ]]; }
poll 50 0.1 typed || fail "after the menu, keys no longer reach the focused terminal"
[[ $(cat "$work/typed") == ok ]] || fail "the terminal got $(od -c "$work/typed" | head -n2), not ok"
echo "e2e: the menu took the keys while open, the terminal those typed after it"
headless_stop "$foot_pid"
foot_pid=

# --- a click opens the menu under the item, the item highlighted, and the time line counts
click left
expect_screen "menu highlighted" menu-open
menu_changed() {
  wayland_shot "$shots/menu-later.png" &&
    "$probe" --menu-changed "$shots/menu-open.png" "$shots/menu-later.png" >/dev/null
}
poll 30 0.2 menu_changed || fail "the open menu did not change while the strip stood still"
echo "e2e: the time line moved on while the strip stood still"
keys Escape
expect_screen "nomenu onerow" menu-closed

# --- the right button opens the same menu
click right
expect_screen "menu highlighted" menu-right
keys Escape
expect_screen "nomenu onerow" menu-right-closed

# --- an Options line: two rows. The enabled lines from the top while mpv plays: Pause,
# Previous, Next, Options.
click left
expect_screen menu option-menu
keys Down Down Down Down Right Down Down Down Down Down Down Return
expect_screen "playing nomenu tworows" two-rows
poll 50 0.1 has_line "$conf" 'viewStyle=2' || fail "the option was not stored: $(cat "$conf")"

# --- the middle button pauses and plays again
click middle
poll 50 0.1 headless_player_is Paused || fail "a middle click did not pause mpv"
expect_screen "paused nomenu" paused
click middle
poll 50 0.1 headless_player_is Playing || fail "a second middle click did not play mpv again"
expect_screen "playing nomenu" playing-again

# --- the wheel over the item: a notch down lowers mpv's volume, the wheel's default
volume=$(playerctl -p mpv volume 2>/dev/null)
wayland_input move "$item_x" "$item_y" scroll 1 || fail "the pointer did not turn the wheel"
park
lowered() { awk -v now="$(playerctl -p mpv volume 2>/dev/null)" -v was="$volume" \
  'BEGIN { exit !(now < was - 0.01) }'; }
poll 50 0.1 lowered || fail "a notch down left mpv's volume at $(playerctl -p mpv volume), from $volume"
echo "e2e: a notch down: mpv's volume from $volume to $(playerctl -p mpv volume)"

# --- the output at scale 2, 1024x768 logical pixels as before: a strip 44 device pixels tall,
# drawn at device resolution
wayland_output 2048x1536 2 || fail "sway did not scale its output"
park
# grey_at FILE X Y: the grey (0..255) of one pixel.
grey_at() { convert "$1" -colorspace gray -format "%[fx:int(255*p{$2,$3}+0.5)]" info:; }
strip_seen=
tall_strip() {
  local file=$shots/scale-2.png bar below last
  wayland_shot "$file" || return 1
  bar=$(grey_at "$file" 1 1) last=$(grey_at "$file" 1 43) below=$(grey_at "$file" 1 44)
  strip_seen="$(identify -format '%wx%h' "$file"), grey $bar at row 1, $last at row 43, $below at row 44"
  [[ $(identify -format '%w' "$file") == 2048 ]] && ((bar == last && (below - bar > 20 || bar - below > 20))) &&
    convert "$file" -crop 2048x44+0+0 +repage "$shots/scale-2-strip.png" &&
    [[ $(convert "$shots/scale-2-strip.png" -format '%[fx:minima < 0.3]' info:) == 1 ]]
}
poll 50 0.2 tall_strip || fail "no strip 44 device pixels tall at scale 2 ($strip_seen)"
convert "$shots/scale-2-strip.png" -sample 50% -sample 200% "$work/blocky.png"
sharp=$(compare -metric AE "$shots/scale-2-strip.png" "$work/blocky.png" null: 2>&1)
((sharp > 50)) || fail "the text at scale 2 is not finer than a point ($sharp pixels differ)"
zone_is 22 || fail "at scale 2 the workspace starts at $(wayland_workspace_top), not 22"
echo "e2e: scale 2: $strip_seen; $sharp pixels hold detail finer than a point"
wayland_output 1024x768 1 || fail "sway did not scale its output back"
park

# --- the player quits: only the note symbol is left
headless_stop "$mpv_pid"
mpv_pid=
expect_screen idle idle

# --- SIGTERM ends the program through its normal teardown
stop_lyrabar
echo "e2e: passed"
