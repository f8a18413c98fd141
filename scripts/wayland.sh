# shellcheck shell=bash disable=SC2034,SC2317  # variables for the caller; helpers run by polls
# A private headless Wayland compositor (sway) for scripts that show Lyrabar on Wayland: the
# end-to-end test and the benchmarks. Sourced after headless.sh. sway refuses to run as root,
# so a script run as root goes on as an unprivileged account of its own (wayland_as_user); the
# compositor, the session bus and every client then run as that account.

wayland_account=lyrabar-wayland

# wayland_as_user COMMAND...: COMMAND as the unprivileged account, made if missing, when run as
# root; else as it is. The environment goes along unchanged.
wayland_as_user() {
  if ((EUID != 0)); then
    "$@"
    return
  fi
  if ! id -u "$wayland_account" >/dev/null 2>&1; then
    # Another script may make it at the same moment: only a missing account is a failure.
    useradd --system --user-group --no-create-home --home-dir /nonexistent \
      --shell /usr/sbin/nologin "$wayland_account" 2>/dev/null ||
      id -u "$wayland_account" >/dev/null 2>&1 || return 1
  fi
  setpriv --reuid="$wayland_account" --regid="$wayland_account" --clear-groups -- "$@"
}

# wayland_give PATH...: hands PATHs (and what is in them) to the account, when run as root.
wayland_give() {
  ((EUID == 0)) || return 0
  wayland_as_user true || return 1
  chown -R "$wayland_account:$wayland_account" "$@"
}

# wayland_stage WORK FILE...: copies FILEs (programs and scripts) into WORK/stage, which the
# account can read wherever the build tree lies (a clone under /root is closed to it), and
# prints the copies' paths, one a line, in order.
wayland_stage() {
  local work=$1 file
  shift
  mkdir -p "$work/stage"
  for file in "$@"; do
    # A file staged already (a script run again from its staged copy) stays as it is.
    [[ $file -ef $work/stage/$(basename "$file") ]] || cp "$file" "$work/stage/" || return 1
    echo "$work/stage/$(basename "$file")"
  done
}

# wayland_start WORK WIDTHxHEIGHT [SCALE]: starts a headless sway with one output of that mode
# and scale (1 unless told), without XWayland; exports WAYLAND_DISPLAY, SWAYSOCK, and a HOME,
# XDG_CONFIG_HOME and XDG_RUNTIME_DIR (mode 700) under WORK and the tests' fonts (headless_fonts)
# for sway and its clients; unsets DISPLAY; sets wayland_sway_pid. Its log is WORK/sway.log.
wayland_sway_pid=
wayland_start() {
  local work=$1 mode=$2 scale=${3:-1} socket
  mkdir -p "$work/home" "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
  unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
  headless_fonts "$work" || return 1
  cat >"$work/sway.conf" <<EOF
xwayland disable
output HEADLESS-1 mode $mode scale $scale
# Windows get focus by click only, so that a pointer on the way to the strip moves no focus.
focus_follows_mouse no
# No title bars or borders: under the strip, they would look like a menu hanging from it.
default_border none
default_floating_border none
EOF
  WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman WLR_HEADLESS_OUTPUTS=1 \
    sway --config "$work/sway.conf" >"$work/sway.log" 2>&1 &
  wayland_sway_pid=$!
  # The socket is often wayland-1, not wayland-0: take whichever sway made.
  listening() {
    socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'wayland-*' -printf '%f\n' | head -n1)
    SWAYSOCK=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'sway-ipc.*.sock' | head -n1)
    [[ -n $socket && -n $SWAYSOCK ]] && SWAYSOCK=$SWAYSOCK swaymsg -t get_version >/dev/null 2>&1
  }
  headless_poll 100 0.1 listening || {
    echo "sway did not start: $(cat "$work/sway.log")" >&2
    return 1
  }
  export WAYLAND_DISPLAY=$socket SWAYSOCK
}

# wayland_start_nested WORK COUNT: after wayland_start, a second sway inside the first, its
# COUNT outputs (WL-1, WL-2, ...) each a window of the first: unlike a headless one, it can lose
# an output (wayland_remove_output) as well as gain one (wayland_add_output). Exports the inner
# one's WAYLAND_DISPLAY and SWAYSOCK; keeps the outer one's in wayland_outer_display and
# wayland_outer_swaysock; sets wayland_nested_pid. Its log is WORK/sway-nested.log.
wayland_nested_pid=
wayland_outer_display=
wayland_outer_swaysock=
wayland_start_nested() {
  local work=$1 count=$2 socket
  wayland_outer_display=$WAYLAND_DISPLAY wayland_outer_swaysock=$SWAYSOCK
  cat >"$work/sway-nested.conf" <<EOF
xwayland disable
focus_follows_mouse no
default_border none
default_floating_border none
EOF
  WLR_BACKENDS=wayland WLR_WL_OUTPUTS=$count WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway --config "$work/sway-nested.conf" >"$work/sway-nested.log" 2>&1 &
  wayland_nested_pid=$!
  # Its IPC socket is named after its process; its Wayland socket is the one that is not the
  # outer's.
  SWAYSOCK=$XDG_RUNTIME_DIR/sway-ipc.$EUID.$wayland_nested_pid.sock
  nested_up() {
    socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -type s -name 'wayland-*' \
      ! -name "$wayland_outer_display" -printf '%f\n' | head -n1)
    [[ -n $socket && -S $SWAYSOCK ]] &&
      (($(SWAYSOCK=$SWAYSOCK swaymsg -t get_outputs -r 2>/dev/null | jq length) == count))
  }
  headless_poll 100 0.1 nested_up || {
    echo "the nested sway did not start: $(cat "$work/sway-nested.log")" >&2
    return 1
  }
  export WAYLAND_DISPLAY=$socket SWAYSOCK
}

# wayland_outputs: the names of the compositor's outputs, one a line.
wayland_outputs() { swaymsg -t get_outputs -r | jq -r '.[].name'; }

# wayland_remove_output NAME: closes the outer window that is the nested sway's output NAME,
# and waits until that output has gone.
wayland_remove_output() {
  local id
  id=$(SWAYSOCK=$wayland_outer_swaysock swaymsg -t get_tree -r |
    jq -r --arg name "wlroots - $1" 'first(.. | objects | select(.name? == $name)) | .id')
  [[ -n $id && $id != null ]] || return 1
  SWAYSOCK=$wayland_outer_swaysock swaymsg "[con_id=$id] kill" >/dev/null || return 1
  gone() { ! wayland_outputs | grep -qx "$1"; }
  headless_poll 100 0.1 gone "$1"
}

# wayland_add_output: a new output of the nested sway; prints its name once it is there.
wayland_add_output() {
  local before
  before=$(wayland_outputs) || return 1
  swaymsg create_output >/dev/null || return 1
  added() { wayland_outputs | grep -vxF "$before" | grep -m1 .; }
  headless_poll 100 0.1 added
}

# wayland_shot FILE: a screenshot of the whole output, in device pixels.
wayland_shot() { grim -t png "$1" 2>/dev/null; }

# wayland_shot_of OUTPUT FILE: a screenshot of one output, in device pixels.
wayland_shot_of() { grim -t png -o "$1" "$2" 2>/dev/null; }

# wayland_workspace_top: the top of the focused workspace's area, in logical pixels: where
# windows start below the panels' exclusive zones.
wayland_workspace_top() { swaymsg -t get_workspaces -r | jq -r '.[] | select(.focused) | .rect.y'; }

# wayland_top_on OUTPUT: the top of the area of the workspace shown on OUTPUT, in logical
# pixels; nothing when OUTPUT shows none.
wayland_top_on() {
  swaymsg -t get_workspaces -r |
    jq -r --arg output "$1" 'first(.[] | select(.output == $output and .visible)) | .rect.y'
}

# wayland_window_rect APP_ID: "X Y WIDTH HEIGHT" of the first window with that app_id.
wayland_window_rect() {
  swaymsg -t get_tree -r |
    jq -r --arg app "$1" 'first(.. | objects | select(.app_id? == $app)) |
      "\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)"'
}

# wayland_windows_of PID: how many windows (toplevels: dialogs, not layer surfaces) the
# process PID shows.
wayland_windows_of() {
  swaymsg -t get_tree -r | jq --argjson pid "$1" '[.. | objects | select(.pid? == $pid)] | length'
}

# wayland_focused_app: the app_id of the window with the keyboard focus, if any.
wayland_focused_app() {
  swaymsg -t get_tree -r | jq -r 'first(.. | objects | select(.focused? == true)) | .app_id // empty'
}

# wayland_output WIDTHxHEIGHT SCALE: the output's mode and scale, changed while everything runs.
wayland_output() { swaymsg output HEADLESS-1 mode "$1" scale "$2" >/dev/null; }

# wayland_input_start CLIENT: the test client's virtual pointer and keyboard, held for the whole
# script: devices that come and go make clients drop and take up the seat's pointer and
# keyboard each time, and lose what comes meanwhile. Sets wayland_input_pid.
# wayland_input COMMAND...: one line to the client (move X Y, click BUTTON, keys NAME..., size),
# and what it prints; fails when the client reports an error.
wayland_input_pid=
wayland_input_start() {
  coproc WAYLAND_INPUT { "$1" - 2>&1; }
  # shellcheck disable=SC2153  # set by coproc
  wayland_input_pid=$WAYLAND_INPUT_PID
  wayland_input size >/dev/null
}
wayland_input() {
  local answer
  [[ -n ${WAYLAND_INPUT[1]:-} ]] || return 1
  echo "$*" >&"${WAYLAND_INPUT[1]}"
  # What the commands print comes before the answer to the line.
  while read -r -t 10 answer <&"${WAYLAND_INPUT[0]}"; do
    case $answer in
      ok) return 0 ;;
      error:* | lyrabar_wl_input:*)
        echo "input: $answer" >&2
        return 1
        ;;
      *) echo "$answer" ;;
    esac
  done
  return 1
}
# wayland_keys KEY...: presses and releases each key, named by its keysym, in turn.
wayland_keys() { wayland_input keys "$@"; }

# wayland_relaunch WORK SCRIPT ARG...: SCRIPT, staged into WORK beside what was staged before,
# run with ARGs as the account under a session bus of its own (headless_bus_conf) and the tests'
# fonts, with LYRABAR_WAYLAND_WORK=WORK in its environment; WORK is the account's from then on. Returns SCRIPT's status.
wayland_relaunch() {
  local work=$1 script=$2
  shift 2
  wayland_stage "$work" "$script" >/dev/null || return 1
  # A HOME of its own from the start: what the programs write goes there, not into the caller's.
  mkdir -p "$work/home"
  # The fonts and the bus configuration in WORK, where the account can read them; a script
  # relaunched from a staged copy already has them there.
  headless_fonts "$work" || return 1
  # shellcheck disable=SC2154  # headless.sh, sourced first, sets it
  [[ $headless_bus_conf == "$work/stage/session.conf" ]] ||
    cp "$headless_bus_conf" "$work/stage/session.conf" || return 1
  wayland_give "$work" || return 1
  # From inside WORK: the caller's folder may be closed to the account, and some clients (foot)
  # do not start in a folder they cannot enter.
  (cd "$work" && HOME=$work/home LYRABAR_WAYLAND_WORK=$work \
    LYRABAR_TEST_BUS_CONF=$work/stage/session.conf wayland_as_user \
    dbus-run-session --config-file="$work/stage/session.conf" -- \
    bash "$work/stage/$(basename "$script")" "$@")
}

# wayland_run_staged SCRIPT LYRABAR PROBE INPUT SHOTS TOOL...: the start of a Wayland test run by
# the caller, as root or not: checks that each TOOL is there, stages the three programs (and the
# files in wayland_also_staged, which SCRIPT finds in WORK/stage), runs SCRIPT again as the
# account with the staged ones and a folder for its screenshots, copies the screenshots and
# sway's log to SHOTS, and exits with SCRIPT's status.
wayland_also_staged=()
wayland_run_staged() {
  local script=$1 lyrabar=$2 probe=$3 input=$4 shots=$5 work stage status
  shift 5
  headless_require "$@"
  mkdir -p "$shots"
  rm -f "$shots"/*.png "$shots"/*.log
  work=$(mktemp -d)
  mkdir "$work/shots"
  wayland_stage "$work" "$lyrabar" "$probe" "$input" "$(dirname "${BASH_SOURCE[0]}")/headless.sh" \
    "${BASH_SOURCE[0]}" "${wayland_also_staged[@]}" >/dev/null || exit 1
  stage=$work/stage
  wayland_relaunch "$work" "$script" "$stage/$(basename "$lyrabar")" \
    "$stage/$(basename "$probe")" "$stage/$(basename "$input")" "$work/shots"
  status=$?
  cp "$work"/shots/* "$shots/" 2>/dev/null
  cp "$work"/sway*.log "$shots/" 2>/dev/null
  rm -rf "$work"
  exit "$status"
}
