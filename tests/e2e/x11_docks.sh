#!/usr/bin/env bash
# Lyrabar beside the panels of X11 desktops, on a private X server and session bus, read back
# from the X server (window geometry, struts, the work area) and kept as screenshots:
# - Xfce (xfwm4 and its default panel at the top, 27 rows): the strip lies directly below the
#   panel and covers none of it, the work area starts below both; the panel made taller, killed
#   and started again, and the strip follows it each time.
# - Hidden while nothing plays: the strip goes and the work area grows back to the panel's edge,
#   mpv playing brings it back, --open-menu shows it for as long as the menu is open.
# - LXDE (openbox and lxpanel at the bottom) with edge=bottom: the strip lies directly above
#   lxpanel, the work area ends above both, and the menu opens above the item; lxpanel moved to
#   the top, and the strip lies directly below it.
# - A shell's own bar, which only the work area shows (as GNOME's top bar): the strip lies below
#   it.
# - Every screen, on two RandR monitors with Xfce's panel on the first: a strip on each, the
#   first below the panel and the second at the top of its monitor; a click on the second opens
#   the menu there; the second monitor removed and added again, and its strip goes and comes.
#   x11_docks.sh LYRABAR SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail
# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/headless.sh"

lyrabar=$1
shots=$2

headless_require Xvfb xrandr dbus-daemon xfwm4 xfce4-panel xfconf-query openbox lxpanel mpv \
  ffmpeg playerctl xdotool xprop xwininfo import convert compare "$headless_mpris_script"
work=$(mktemp -d)
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.log
wm_pid='' panel_pid='' lyrabar_pid='' mpv_pid='' bus_pid='' spy_pid=''
cleanup() {
  headless_stop_all "$spy_pid" "$lyrabar_pid" "$mpv_pid" "$panel_pid" "$wm_pid" "$headless_xvfb_pid"
  # Last: the settings daemon it started for the panel goes with it.
  headless_stop_all "$bus_pid"
  # The panel's plugins, each a process of its own, may still write their last files.
  headless_poll 50 0.1 rm -rf "$work" 2>/dev/null
}
trap cleanup EXIT
fail() { headless_fail "e2e: FAIL:" "$shots/lyrabar.log" "$*"; }

headless_display "$work" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
# A bus of our own, started with the private HOME: the settings daemon that it starts for xfwm4
# and the panel keeps their settings there. No accessibility bus for GTK.
export NO_AT_BRIDGE=1
dbus-daemon --session --nofork --print-address=3 3>"$work/bus" 2>/dev/null &
bus_pid=$!
addressed() { [[ -s $work/bus ]]; }
headless_poll 50 0.1 addressed || fail "no private session bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS
# settings LINE...: the settings file holds these lines besides the answered first-run question.
settings() {
  local conf=$XDG_CONFIG_HOME/lyrabar/lyrabar.conf
  mkdir -p "${conf%/*}"
  { printf '[General]\nshownLaunchAtLoginPrompt=true\n'; (($# == 0)) || printf '%s\n' "$@"; } >"$conf"
}

# --- reading the X server
# geometry ID: "X Y WIDTH HEIGHT" of a window on the root.
geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /Width:/ {w=$2} /Height:/ {h=$2} END {if (w) print x, y, w, h}'
}
strut() { xprop -id "$1" _NET_WM_STRUT_PARTIAL 2>/dev/null | sed -n 's/.*= //p'; }
workarea() { xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/.*= //p' | cut -d, -f1-4 | tr -d ,; }
strip=
strip_mapped() { strip=$(headless_panel) && [[ -n $strip ]]; }
no_strip() { ! headless_panel >/dev/null; }
# The visible window of Lyrabar that is not one of its strips: the menu.
menu_window() {
  local id
  for id in $(xdotool search --onlyvisible --class '^lyrabar$' 2>/dev/null); do
    xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _DOCK || { echo "$id"; return 0; }
  done
  return 1
}

seen=
# strip_is "X Y W H" STRUT "WORKAREA": the strip's window, its strut and the work area.
strip_is() {
  strip_mapped || { seen="no strip; work area $(workarea)"; return 1; }
  seen="strip at $(geometry "$strip"), strut $(strut "$strip"), work area $(workarea)"
  [[ $(geometry "$strip") == "$1" && $(strut "$strip") == "$2" && $(workarea) == "$3" ]]
}
expect_strip() {
  headless_poll 50 0.1 strip_is "$1" "$2" "$3" || fail "$4: not at $1 reserving $2 with work area $3 ($seen)"
  echo "e2e: $4: strip at $1, strut $2, work area $3"
}
hidden_with() {
  seen="strip $(headless_panel || echo none); work area $(workarea)"
  no_strip && [[ $(workarea) == "$1" ]]
}
expect_hidden() {
  headless_poll 50 0.1 hidden_with "$1" || fail "$2: the strip is not gone with work area $1 ($seen)"
  echo "e2e: $2: no strip, work area $1"
}
shot() { import -window root "$shots/$1.png" 2>/dev/null || fail "no screenshot $1"; }

start_lyrabar() {
  env LYRABAR_PLAYER=mpv "$lyrabar" >>"$shots/lyrabar.log" 2>&1 &
  lyrabar_pid=$!
}
stop_lyrabar() {
  headless_stop "$lyrabar_pid" || fail "lyrabar did not end cleanly"
  lyrabar_pid=
}

# --- Xfce: the window manager, then its panel at the top
xfwm4 --compositor=off >"$shots/xfwm4.log" 2>&1 &
wm_pid=$!
start_panel() {
  xfce4-panel >>"$shots/xfce4-panel.log" 2>&1 &
  panel_pid=$!
  panel_holds() { [[ $(workarea) == "0 27 1024 741" ]]; }
  headless_poll 100 0.1 panel_holds || fail "xfce4-panel reserved no 27 rows (work area $(workarea))"
}
start_panel
sleep 0.5 # the panel paints its buttons once it has its place; the picture is read as a whole
shot xfce-before
settings
# Every work area the window manager publishes from here on, one a line.
xprop -root -spy _NET_WORKAREA >"$work/workareas" 2>/dev/null &
spy_pid=$!
start_lyrabar
expect_strip "0 27 1024 22" "0, 0, 49, 0, 0, 0, 0, 0, 0, 1023, 0, 0" "0 49 1024 719" \
  "below Xfce's panel"
# The strip's own strut moves the work area once, and the work area moves the strip no more.
sleep 1
headless_stop "$spy_pid"
spy_pid=
areas=$(sed 's/.*= //' "$work/workareas" | cut -d, -f1-4 | tr -d , | uniq | paste -sd '|')
[[ $areas == "0 27 1024 741|0 49 1024 719" ]] ||
  fail "the work area did not settle at once: $areas"
echo "e2e: the work area changed once, to below both"
shot xfce-strip
# Nothing of the panel is covered: its rows are as they were without the strip, clock aside.
panel_rows() { convert "$shots/$1.png" -crop 760x27+0+0 +repage "$work/$1-panel.png"; }
{ panel_rows xfce-before && panel_rows xfce-strip; } || fail "the screenshots could not be cut"
differ=$(compare -metric AE "$work/xfce-before-panel.png" "$work/xfce-strip-panel.png" null: 2>&1)
[[ $differ == 0 ]] || fail "the strip changed $differ pixels of the panel; see $shots/xfce-strip.png"
echo "e2e: the panel's rows are unchanged"

# The rows Xfce's panel reserves at the top, by its own strut.
panel_rows_reserved() {
  local id
  for id in $(xdotool search --name '^xfce4-panel$' 2>/dev/null); do
    strut "$id" | grep -q . && { strut "$id" | cut -d, -f3 | tr -d ' '; return 0; }
  done
  return 1
}
xfconf-query -c xfce4-panel -p /panels/panel-1/size -s 40 || fail "xfconf-query could not resize the panel"
panel_grew() { (($(panel_rows_reserved || echo 0) >= 40)); }
headless_poll 50 0.1 panel_grew || fail "the panel did not grow"
rows=$(panel_rows_reserved)
expect_strip "0 $rows 1024 22" "0, 0, $((rows + 22)), 0, 0, 0, 0, 0, 0, 1023, 0, 0" \
  "0 $((rows + 22)) 1024 $((768 - rows - 22))" "the panel $rows rows tall"
shot xfce-taller
# below_panel WHEN: the strip directly below the rows the panel reserves now.
rows=
strip_below_panel() {
  rows=$(panel_rows_reserved) || { seen="no panel strut"; return 1; }
  strip_is "0 $rows 1024 22" "0, 0, $((rows + 22)), 0, 0, 0, 0, 0, 0, 1023, 0, 0" \
    "0 $((rows + 22)) 1024 $((768 - rows - 22))"
}
below_panel() {
  headless_poll 50 0.1 strip_below_panel || fail "$1: not directly below the panel ($seen)"
  echo "e2e: $1: the strip directly below the panel's $rows rows: $seen"
}
xfconf-query -c xfce4-panel -p /panels/panel-1/size -s 26
panel_shrank() { (($(panel_rows_reserved || echo 99) < 40)); }
headless_poll 50 0.1 panel_shrank || fail "the panel did not shrink"
below_panel "the panel smaller again"
headless_stop "$panel_pid"
panel_pid=
expect_strip "0 0 1024 22" "0, 0, 22, 0, 0, 0, 0, 0, 0, 1023, 0, 0" "0 22 1024 746" \
  "the panel killed"
shot xfce-panel-gone
# Back at its default size, as the hidden strip's work areas below count on.
xfconf-query -c xfce4-panel -p /panels/panel-1/size -r
xfce4-panel >>"$shots/xfce4-panel.log" 2>&1 &
panel_pid=$!
below_panel "the panel started again"
stop_lyrabar

# --- hidden while nothing plays
settings hideWhenIdle=true
start_lyrabar
# The work area with the panel alone, and with the strip below it.
alone="0 $rows 1024 $((768 - rows))"
expect_hidden "$alone" "nothing plays"
shot idle-hidden
sleep 1 # time for a strip that should not be there to show itself
no_strip || fail "a strip came while nothing plays"
headless_track "$work/track.ogg" "Sharp Sine" || fail "ffmpeg could not make the track"
headless_mpv "$shots/mpv.log" "$work/track.ogg" || fail "mpv did not come onto the bus"
mpv_pid=$headless_mpv_pid
below_panel "mpv plays"
shot idle-playing
headless_stop "$mpv_pid"
mpv_pid=
expect_hidden "$alone" "mpv has quit"
"$lyrabar" --open-menu >/dev/null || fail "--open-menu failed"
menu_open() { menu_window >/dev/null; }
menu=
menu_shown() { menu=$(menu_window) && [[ -n $menu ]]; }
headless_poll 50 0.1 menu_open || fail "--open-menu opened no menu"
below_panel "--open-menu while hidden"
shot idle-menu
xdotool key Escape
expect_hidden "$alone" "the menu closed"
stop_lyrabar
headless_stop "$panel_pid"
panel_pid=
headless_stop "$wm_pid"
wm_pid=

# --- LXDE: openbox and lxpanel at the bottom (Debian's default), the strip above it
openbox >"$shots/openbox.log" 2>&1 &
wm_pid=$!
lxpanel --profile default >"$shots/lxpanel.log" 2>&1 &
panel_pid=$!
lxpanel_holds() { [[ $(workarea) == "0 0 1024 742" ]]; }
headless_poll 100 0.1 lxpanel_holds || fail "lxpanel reserved no 26 rows at the bottom (work area $(workarea))"
settings edge=bottom
start_lyrabar
expect_strip "0 720 1024 22" "0, 0, 0, 48, 0, 0, 0, 0, 0, 0, 0, 1023" "0 0 1024 720" \
  "above lxpanel"
shot lxde-bottom
"$lyrabar" --open-menu >/dev/null || fail "--open-menu failed"
headless_poll 50 0.1 menu_shown || fail "no menu at the bottom edge"
read -r mx my mw mh <<<"$(geometry "$menu")"
((my + mh <= 720 && my >= 0 && mx + mw >= 1000)) ||
  fail "the menu is not above the item: $mx $my ${mw}x$mh"
echo "e2e: the menu opens above the item: ${mw}x$mh at $mx,$my"
shot lxde-bottom-menu
xdotool key Escape
stop_lyrabar
headless_stop "$panel_pid"
panel_pid=
# lxpanel moved to the top, as its own settings do it, and the strip at the top below it.
mkdir -p "$XDG_CONFIG_HOME/lxpanel/default/panels"
sed 's/edge=bottom/edge=top/' /etc/xdg/lxpanel/default/panels/panel \
  >"$XDG_CONFIG_HOME/lxpanel/default/panels/panel"
lxpanel --profile default >>"$shots/lxpanel.log" 2>&1 &
panel_pid=$!
lxpanel_on_top() { [[ $(workarea) == "0 26 1024 742" ]]; }
headless_poll 100 0.1 lxpanel_on_top || fail "lxpanel reserved no 26 rows at the top (work area $(workarea))"
settings
start_lyrabar
expect_strip "0 26 1024 22" "0, 0, 48, 0, 0, 0, 0, 0, 0, 1023, 0, 0" "0 48 1024 720" \
  "below lxpanel at the top"
shot lxde-top
stop_lyrabar
headless_stop "$panel_pid"
panel_pid=
headless_stop "$wm_pid"
wm_pid=

# --- a shell's bar that no window reserves: only the work area says where it ends
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 32, 1024, 736" ||
  fail "xprop could not set the work area"
xprop -root -remove _NET_CLIENT_LIST 2>/dev/null
settings
start_lyrabar
expect_strip "0 32 1024 22" "0, 0, 54, 0, 0, 0, 0, 0, 0, 1023, 0, 0" "0 32 1024 736" \
  "below a shell's bar of 32 rows"
stop_lyrabar
headless_stop "$headless_xvfb_pid"
headless_xvfb_pid=

# --- every screen: two monitors side by side, Xfce's panel on the first
headless_display "$work/two" 2048x768 2>/dev/null || fail "the wide Xvfb did not start"
{ xrandr --setmonitor first 1024/270x768/200+0+0 screen >/dev/null &&
  xrandr --setmonitor second 1024/270x768/200+1024+0 none >/dev/null; } ||
  fail "xrandr could not make two monitors"
xfwm4 --compositor=off >>"$shots/xfwm4.log" 2>&1 &
wm_pid=$!
xfce4-panel >>"$shots/xfce4-panel.log" 2>&1 &
panel_pid=$!
panel_strut() { panel_rows_reserved >/dev/null; }
headless_poll 100 0.1 panel_strut || fail "no panel on the first monitor"
settings screens=all
start_lyrabar
# strips_are "X Y W H STRUT"...: Lyrabar's docks, left to right, with their struts.
strips_are() {
  local id found=()
  for id in $(headless_windows_of DOCK); do found+=("$(geometry "$id") $(strut "$id")"); done
  seen=$(printf '%s\n' "${found[@]}" | sort -n | paste -sd '|')
  [[ $seen == "$(printf '%s\n' "$@" | paste -sd '|')" ]]
}
rows=$(panel_rows_reserved)
first="0 $rows 1024 22 0, 0, $((rows + 22)), 0, 0, 0, 0, 0, 0, 1023, 0, 0"
second="1024 0 1024 22 0, 0, 22, 0, 0, 0, 0, 0, 1024, 2047, 0, 0"
headless_poll 50 0.1 strips_are "$first" "$second" || fail "not a strip on each monitor ($seen)"
echo "e2e: every screen: $seen"
shot every-screen
xdotool mousemove 2040 10 click 1
menu=
headless_poll 50 0.1 menu_shown || fail "a click on the second monitor's strip opened no menu"
read -r mx my mw mh <<<"$(geometry "$menu")"
((mx >= 1024 && my == 22)) || fail "the menu is not under the item on the second monitor: $mx $my"
echo "e2e: the click on the second monitor opened the menu there: ${mw}x$mh at $mx,$my"
shot every-screen-menu
xdotool key Escape
menu_closed() { ! menu_window >/dev/null; }
headless_poll 50 0.1 menu_closed || fail "the menu did not close"
# Qt reads the monitors again when the screen changes size.
xrandr --newmode 1024x768 0 1024 0 0 0 768 0 0 0 2>/dev/null
{ xrandr --addmode screen 1024x768 && xrandr --delmonitor second >/dev/null &&
  xrandr --output screen --mode 1024x768; } || fail "xrandr could not take the second monitor away"
headless_poll 50 0.1 strips_are "$first" || fail "the second monitor's strip stayed ($seen)"
echo "e2e: the second monitor gone: $seen"
shot every-screen-one
{ xrandr --output screen --mode 2048x768 &&
  xrandr --setmonitor second 1024/270x768/200+1024+0 none >/dev/null; } ||
  fail "xrandr could not bring the second monitor back"
headless_poll 50 0.1 strips_are "$first" "$second" || fail "no strip on the monitor back ($seen)"
echo "e2e: the second monitor back: $seen"
shot every-screen-again
stop_lyrabar

echo "e2e: passed; screenshots in $shots"
