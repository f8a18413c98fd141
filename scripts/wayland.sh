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
    cp "$file" "$work/stage/" || return 1
    echo "$work/stage/$(basename "$file")"
  done
}

# wayland_start WORK WIDTHxHEIGHT [SCALE]: starts a headless sway with one output of that mode
# and scale (1 unless told), without XWayland; exports WAYLAND_DISPLAY, SWAYSOCK, and a HOME,
# XDG_CONFIG_HOME and XDG_RUNTIME_DIR (mode 700) under WORK; unsets DISPLAY; sets
# wayland_sway_pid. Its log is WORK/sway.log.
wayland_sway_pid=
wayland_start() {
  local work=$1 mode=$2 scale=${3:-1} socket
  mkdir -p "$work/home" "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
  unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
  cat >"$work/sway.conf" <<EOF
xwayland disable
output HEADLESS-1 mode $mode scale $scale
# Windows get focus by click only, so that a pointer on the way to the strip moves no focus.
focus_follows_mouse no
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

# wayland_shot FILE: a screenshot of the whole output, in device pixels.
wayland_shot() { grim -t png "$1" 2>/dev/null; }

# wayland_workspace_top: the top of the focused workspace's area, in logical pixels: where
# windows start below the panels' exclusive zones.
wayland_workspace_top() { swaymsg -t get_workspaces -r | jq -r '.[] | select(.focused) | .rect.y'; }

# wayland_window_rect APP_ID: "X Y WIDTH HEIGHT" of the first window with that app_id.
wayland_window_rect() {
  swaymsg -t get_tree -r |
    jq -r --arg app "$1" 'first(.. | objects | select(.app_id? == $app)) |
      "\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)"'
}

# wayland_focused_app: the app_id of the window with the keyboard focus, if any.
wayland_focused_app() {
  swaymsg -t get_tree -r | jq -r 'first(.. | objects | select(.focused? == true)) | .app_id // empty'
}

# wayland_scale SCALE: the output's scale, changed while everything runs.
wayland_scale() { swaymsg output HEADLESS-1 scale "$1" >/dev/null; }

# wayland_pointer_start CLIENT: the virtual pointer of the test client, held for the whole
# script (a pointer that comes and goes makes clients drop and take up the seat's pointer each
# time); sets wayland_pointer_pid. wayland_pointer COMMAND...: one line to it, and its answer.
wayland_pointer_pid=
wayland_pointer_start() {
  coproc WAYLAND_POINTER { "$1" - 2>&1; }
  wayland_pointer_pid=$WAYLAND_POINTER_PID
  wayland_pointer size >/dev/null
}
wayland_pointer() {
  local answer
  [[ -n ${WAYLAND_POINTER[1]:-} ]] || return 1
  echo "$*" >&"${WAYLAND_POINTER[1]}"
  read -r -t 10 answer <&"${WAYLAND_POINTER[0]}" || return 1
  [[ $answer != error:* ]] || {
    echo "pointer: $answer" >&2
    return 1
  }
  [[ $answer == ok ]] || echo "$answer"
  [[ $answer == ok ]] || read -r -t 10 answer <&"${WAYLAND_POINTER[0]}"
}
