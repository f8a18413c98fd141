#!/usr/bin/env bash
# Lyrabar on GNOME's Wayland session: a private headless GNOME Shell (scripts/gnome.sh), mpv
# playing a titled track on the session bus, the program on XWayland as an X11 dock below the
# shell's top bar. Read from screenshots and from the X server; clicks and keys go through the
# shell's remote-desktop interface, as a user's would.
#   panel_on_gnome.sh LYRABAR PROBE INPUT SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

if [[ -z ${LYRABAR_WAYLAND_WORK:-} ]]; then
  here=$(dirname "${BASH_SOURCE[0]}")
  # shellcheck source=SCRIPTDIR/../../scripts/headless.sh
  source "$here/../../scripts/headless.sh"
  # shellcheck source=SCRIPTDIR/../../scripts/wayland.sh
  source "$here/../../scripts/wayland.sh"
  # shellcheck source=SCRIPTDIR/../../scripts/gnome.sh
  source "$here/../../scripts/gnome.sh"
  headless_require mpv ffmpeg playerctl xprop xwininfo xdotool convert identify \
    "$headless_mpris_script"
  gnome_run_staged "$0" "$4" "$1" "$2" "$3"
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
# shellcheck source=SCRIPTDIR/../../scripts/gnome.sh
source "$work/stage/gnome.sh"

mpv_pid='' lyrabar_pid='' foot_pid=''
cleanup() {
  cp "$work/gnome-shell.log" "$shots/" 2>/dev/null
  headless_stop_all "$lyrabar_pid" "$foot_pid" "$mpv_pid" "$gnome_input_pid" "$gnome_shell_pid"
}
trap cleanup EXIT
log=$shots/lyrabar.log
fail() { headless_fail "e2e: FAIL:" "$log" "$*"; }
poll() { headless_poll "$@"; }

gnome_start "$work" 1280x800 "$input" || fail "GNOME Shell did not come up"
top_bar=32 width=1280
[[ $(gnome_work_area) == "0 $top_bar $width 768" ]] ||
  fail "the work area before Lyrabar is $(gnome_work_area), not below a $top_bar px top bar"

# --- the player
headless_track "$work/track.ogg" "Sine Study in A" || fail "ffmpeg could not make the track"
headless_mpv "$work/mpv.log" "$work/track.ogg" ||
  fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
mpv_pid=$headless_mpv_pid

# shows "STATE..." NAME: the screenshot, from the strip's top down, matches every STATE of the
# probe; it stays as NAME.png.
strip_y=$top_bar
last_seen=
screen_shows() {
  local states file=$shots/$2.png
  read -ra states <<<"$1"
  gnome_shot "$file" || return 1
  convert "$file" -crop "${width}x$((800 - strip_y))+0+$strip_y" +repage "$work/below.png" &&
    last_seen=$("$probe" "$work/below.png" "${states[@]}")
}
expect_screen() {
  poll 50 0.2 screen_shows "$1" "$2" || fail "$1 not seen ($last_seen); see $shots/$2.png"
  echo "e2e: $1: $last_seen"
}
# click_until X Y BUTTON COMMAND...: clicks at X,Y until COMMAND succeeds (gnome_click_until).
click_until() { gnome_click_until "$@"; }
keys() { gnome_keys "$@" || fail "the keyboard could not send $*"; }
# menu_keys KEY...: the keys, once the window manager has given one of the program's windows the
# focus for its open menu; a user sees the menu before typing.
menu_focused() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) &&
    xprop -id "$focus" WM_CLASS 2>/dev/null | grep -q '"lyrabar"'
}
menu_keys() {
  poll 50 0.1 menu_focused || fail "the open menu did not take the focus"
  keys "$@"
}

# --- the program, on a fresh configuration, as a GNOME session starts it: both variables set
conf=$XDG_CONFIG_HOME/lyrabar/lyrabar.conf
entry=$XDG_CONFIG_HOME/autostart/lyrabar.desktop
LYRABAR_PLAYER=mpv "$lyrabar" >"$log" 2>&1 &
lyrabar_pid=$!
alive() { kill -0 "$lyrabar_pid" 2>/dev/null || fail "lyrabar ended"; }
has_line() { grep -qx "$2" "$1" 2>/dev/null; }

# --- the first-run question takes the keyboard: Return, sent through the shell, answers it
dialog=
dialog_shown() { alive && dialog=$(headless_windows_of DIALOG | head -n1) && [[ -n $dialog ]]; }
dialog_focused() { [[ $(xdotool getwindowfocus 2>/dev/null) == "$dialog" ]]; }
dialog_gone() { [[ -z $(headless_windows_of DIALOG) ]]; }
poll 100 0.1 dialog_shown || fail "no first-run question on a fresh configuration"
poll 50 0.1 dialog_focused || fail "the first-run question did not get the focus"
gnome_shot "$shots/first-run.png"
answered() { dialog_gone && has_line "$conf" 'shownLaunchAtLoginPrompt=true'; }
keys Return
poll 50 0.1 answered || fail "the first-run question did not take Return from the keyboard"
# The answer is kept a moment before the entry is written.
entry_written() { grep -qx "Exec=\"$lyrabar\"" "$entry" 2>/dev/null; }
poll 50 0.1 entry_written || fail "Return did not answer Yes: no autostart entry"
echo "e2e: the first-run question answered by Return through the shell"

# --- the strip: a dock below the top bar, windows below both
panel=
placed() { panel=$(headless_panel) && [[ -n $panel ]]; }
poll 50 0.1 placed || fail "no dock window"
geometry() {
  xwininfo -id "$panel" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}
below_bar() { [[ $(geometry) == "0 $top_bar $width 22" ]]; }
poll 50 0.1 below_bar || fail "the strip is at x y width height $(geometry), not below the $top_bar px top bar"
area_below() { [[ $(gnome_work_area) == "0 $((top_bar + 22)) $width $((800 - top_bar - 22))" ]]; }
poll 50 0.1 area_below || fail "the work area is $(gnome_work_area), not below the strip"
echo "e2e: the strip at $(geometry), the work area $(gnome_work_area)"
expect_screen "playing nomenu" playing

# --- a click on the item opens the menu under it; Escape closes it
item_x=$((width - 8)) item_y=$((strip_y + 11))
menu_seen() { screen_shows "menu highlighted" "$1"; }
click_until "$item_x" "$item_y" left menu_seen menu || fail "a left click did not open the menu ($last_seen)"
# The pop-up: the one window of the program narrower than the screen and taller than the strip
# (the others are the strip, the clear covers beside it and the pixel that holds the focus).
menu_rect() {
  xwininfo -root -tree | sed -n 's/.*"lyrabar": ("lyrabar" "lyrabar") *\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\).*/\3 \4 \1 \2/p' |
    awk -v screen="$width" '$3 < screen && $4 > 22 { print; exit }'
}
read -r menu_x menu_y _ _ <<<"$(menu_rect)"
item_left=$(sed -n 's/.*dark columns \([0-9]*\)\.\..*/\1/p' <<<"$last_seen")
if [[ $menu_y != $((strip_y + 22)) ]] || ((menu_x < item_left - 12 || menu_x > item_left)); then
  fail "the menu is at $(menu_rect), not under the item, whose text starts at x $item_left"
fi
echo "e2e: a left click opened the menu under the item, at x y width height $(menu_rect): $last_seen"
menu_keys Escape
expect_screen "playing nomenu" menu-escaped

# --- the menu holds the keyboard only while open: with a terminal focused, Escape goes to the
# menu, and what is typed after it to the terminal again
foot --app-id=e2e-terminal sh -c "read -r line && printf '%s\n' \"\$line\" >'$work/typed'" \
  >/dev/null 2>&1 &
foot_pid=$!
# The shell places a new window at the middle of the screen and gives it the focus.
colour_at() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
desktop=$(colour_at "$shots/playing.png" 640 400)
terminal_shown() { gnome_shot "$shots/terminal.png" && [[ $(colour_at "$shots/terminal.png" 640 400) != "$desktop" ]]; }
poll 50 0.1 terminal_shown || fail "foot showed no window"
click_until "$item_x" "$item_y" left menu_seen menu-over-terminal || fail "the menu did not open over the terminal ($last_seen)"
menu_keys Escape
expect_screen "playing nomenu" menu-over-terminal-closed
keys o k Return
typed() { [[ -s $work/typed ]]; }
poll 50 0.1 typed || fail "after the menu, keys no longer reach the terminal"
[[ $(cat "$work/typed") == ok ]] || fail "the terminal got $(od -c "$work/typed" | head -n2), not ok"
headless_stop "$foot_pid"
foot_pid=
echo "e2e: the menu took the keys while open, the terminal those typed after it"

# --- a click elsewhere closes it
click_until "$item_x" "$item_y" left menu_seen menu-again || fail "the menu did not open again ($last_seen)"
menu_gone() { screen_shows "playing nomenu" "$1"; }
click_until 640 500 left menu_gone menu-clicked-away || fail "a click elsewhere left the menu open ($last_seen)"
echo "e2e: a click elsewhere closed the menu"

# --- the right button opens it too, and choosing a line with the keys closes it: Pause, the
# first line that can be chosen while mpv plays
click_until "$item_x" "$item_y" right menu_seen menu-right || fail "a right click did not open the menu ($last_seen)"
menu_keys Down Return
poll 50 0.1 headless_player_is Paused || fail "choosing Pause did not pause mpv"
expect_screen "paused nomenu" menu-chosen
echo "e2e: a right click opened the menu; Pause chosen with the keys closed it"

# --- a sub-menu by the keys: Options, then "Title over Artist" (Play, Previous, Next, Options,
# and the seventh line of Options, as on every desktop)
click_until "$item_x" "$item_y" left menu_seen option-menu || fail "the menu did not open for Options ($last_seen)"
menu_keys Down Down Down Down Right Down Down Down Down Down Down Return
# Paused, the pause bars reach from one row of text to the other: the stored choice tells.
expect_screen "paused nomenu" two-rows
poll 50 0.1 has_line "$conf" 'viewStyle=2' || fail "the option was not stored: $(cat "$conf")"
echo "e2e: an Options line chosen with the keys"

# --- the menu opened from the command line, with no click, takes the keys as well
"$lyrabar" --open-menu || fail "lyrabar --open-menu failed"
expect_screen "menu highlighted" open-menu-command
menu_keys Escape
expect_screen "paused nomenu" open-menu-command-closed
echo "e2e: the menu of lyrabar --open-menu closed on Escape"

# --- stderr: one line of Lyrabar's own on the way it went, none of the layer-shell library
notice='^lyrabar: the compositor at WAYLAND_DISPLAY offers no layer-shell panels \(zwlr_layer_shell_v1\); the strip is an X11 dock on DISPLAY \(":0"\) instead, through XWayland$'
(($(grep -cE "$notice" "$log") == 1)) || fail "not one line on the XWayland fallback: $(cat "$log")"
other=$(grep -viE "$notice" "$log" | grep -iE 'layer.?shell|Gtk-' || true)
[[ -z $other ]] || fail "stderr holds other lines on the layer shell: $other"
echo "e2e: stderr: $(grep -E "$notice" "$log")"

kill -TERM "$lyrabar_pid"
exited() { ! kill -0 "$lyrabar_pid" 2>/dev/null; }
poll 50 0.1 exited || fail "lyrabar did not quit on SIGTERM"
wait "$lyrabar_pid" || fail "lyrabar exited with $? on SIGTERM"
lyrabar_pid=
echo "e2e: passed"
