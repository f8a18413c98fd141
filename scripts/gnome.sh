# shellcheck shell=bash disable=SC2034,SC2317  # variables for the caller; helpers run by polls
# A private headless GNOME Shell (its Wayland session, with XWayland, or its X11 session on an
# Xvfb) for the tests that show Lyrabar on GNOME. Sourced after headless.sh and wayland.sh, whose unprivileged account, staging
# and bounded polls it shares. GNOME Shell wants a system bus and must not see the host's
# logind seats, and mutter takes the first free X display from :0 with no way to choose: so
# each run has mount, network and PID namespaces of its own, with its own /tmp, /run/dbus and
# /run/systemd and its own system bus, and nothing it started outlives it (the kernel ends
# every process of a PID namespace with its first). Needs root for the namespaces.

gnome_display=gnome-0

# gnome_run_staged SCRIPT SHOTS FILE...: the start of a GNOME test run by the caller: skips
# (status 77) where GNOME Shell cannot run here, stages the FILEs (programs), runs SCRIPT again
# inside fresh namespaces as the account, under a session bus of its own, with the staged
# copies and a folder for its screenshots as arguments, copies the screenshots and logs to
# SHOTS, and exits with SCRIPT's status.
gnome_run_staged() {
  local script=$1 shots=$2 work file status staged=()
  shift 2
  local absent
  absent=$(headless_missing gnome-shell gnome-screenshot Xwayland unshare setpriv dbus-daemon \
    dbus-run-session gdbus gsettings)
  if [[ -n $absent ]]; then
    echo "gnome: missing $absent; ./test installs what it needs" >&2
    exit 1
  fi
  if ((EUID != 0)); then
    echo "gnome: SKIP: GNOME Shell runs here only in namespaces of its own, which need root" >&2
    exit 77
  fi
  mkdir -p "$shots"
  rm -f "$shots"/*.png "$shots"/*.log
  # Not under /tmp, which the namespace hides behind a tmpfs of its own.
  work=$(mktemp -d /var/tmp/lyrabar-gnome.XXXXXX) || exit 1
  mkdir "$work/shots"
  local here
  here=$(dirname "${BASH_SOURCE[0]}")
  wayland_stage "$work" "$here/headless.sh" "$here/wayland.sh" "${BASH_SOURCE[0]}" >/dev/null ||
    exit 1
  for file in "$@"; do
    staged+=("$(wayland_stage "$work" "$file")") || exit 1
  done
  # The script too: inside the namespaces /tmp is a folder of their own, and the caller's copy
  # may well lie under /tmp (a clone made with mktemp).
  script=$(wayland_stage "$work" "$script") || exit 1
  # The tests' session bus, able to start the settings service alone, through which gsettings
  # and the shell write; the staged scripts take this copy, and the tests' fonts, from here.
  local dconf=/usr/share/dbus-1/services/ca.desrt.dconf.service
  # shellcheck disable=SC2154  # headless.sh, sourced first, sets it
  mkdir -p "$work/services" && cp "$dconf" "$work/services/" &&
    sed "s|</busconfig>|  <servicedir>$work/services</servicedir>\n</busconfig>|" \
      "$headless_bus_conf" >"$work/stage/session.conf" || exit 1
  export LYRABAR_TEST_BUS_CONF=$work/stage/session.conf
  headless_fonts "$work" || exit 1
  # shellcheck disable=SC2016  # expanded by the inner shell
  unshare --mount --net --pid --fork --mount-proc --propagation private -- \
    bash -c 'source "$1/stage/headless.sh" && source "$1/stage/wayland.sh" &&
      source "$1/stage/gnome.sh" && gnome_namespace "$@"' gnome "$work" "$script" \
    "${staged[@]}" "$work/shots"
  status=$?
  cp "$work"/shots/* "$shots/" 2>/dev/null
  rm -rf "$work"
  exit "$status"
}

# gnome_namespace WORK SCRIPT ARG...: inside the fresh namespaces, as root: the private /tmp
# (with the X sockets' folder XWayland needs), /run/dbus and /run/systemd, the system bus, then
# SCRIPT as the account. Ends with SCRIPT's status, and with it every process started here.
gnome_namespace() {
  local work=$1
  shift
  if ! { mount -t tmpfs -o mode=1777 tmpfs /tmp && mkdir -m 1777 /tmp/.X11-unix &&
    mount -t tmpfs tmpfs /run/dbus && mount -t tmpfs tmpfs /run/systemd; }; then
    echo "gnome: the namespace's folders could not be mounted" >&2
    return 1
  fi
  dbus-daemon --system --fork || {
    echo "gnome: no system bus" >&2
    return 1
  }
  # Before the session bus starts: what it starts (the settings service) must write where the
  # shell reads.
  mkdir -p "$work/config" "$work/runtime" && chmod 700 "$work/runtime"
  export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
  wayland_relaunch "$work" "$@"
}

# gnome_session WORK TYPE: the settings and variables of a GNOME session of TYPE (wayland or
# x11) for the account, under WORK.
gnome_session() {
  local work=$1
  mkdir -p "$work/home" "$work/config" "$work/runtime"
  chmod 700 "$work/runtime"
  export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
  export XDG_SESSION_TYPE=$2 XDG_CURRENT_DESKTOP=GNOME
  unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
  # A pointer on its way to the top-left corner would otherwise open the overview, and the
  # shell's banners (it cannot lock the screen here) would lie over what is looked at.
  gsettings set org.gnome.desktop.interface enable-hot-corners false &&
    gsettings set org.gnome.desktop.notifications show-banners false
}

# gnome_start WORK "WIDTHxHEIGHT..." INPUT: inside the namespaces, as the account: GNOME Shell's
# Wayland session headless on a virtual monitor of each size, side by side from the left, the
# first the primary one; hot corners off, the overview left; exports
# WAYLAND_DISPLAY=gnome-0 (for the screenshots), DISPLAY and XAUTHORITY for its XWayland, and
# XDG_* for a GNOME session; starts the input client INPUT (gnome_input_start). Sets
# gnome_shell_pid; its log is WORK/gnome-shell.log.
gnome_shell_pid=
gnome_start() {
  local work=$1 input=$3 mode monitors=()
  for mode in $2; do monitors+=(--virtual-monitor "$mode"); done
  gnome_session "$work" wayland || return 1
  gnome-shell --headless "${monitors[@]}" --wayland --wayland-display "$gnome_display" \
    >"$work/gnome-shell.log" 2>&1 &
  gnome_shell_pid=$!
  local auth
  shell_up() {
    auth=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n1)
    [[ -S $XDG_RUNTIME_DIR/$gnome_display && -n $auth && -S /tmp/.X11-unix/X0 ]] &&
      gnome_overview_is true
  }
  headless_poll 300 0.1 shell_up || {
    echo "GNOME Shell did not start: $(tail -n 20 "$work/gnome-shell.log")" >&2
    return 1
  }
  export WAYLAND_DISPLAY=$gnome_display DISPLAY=:0 XAUTHORITY=$auth
  gnome_input_start "$input" || return 1
  # It starts in the overview.
  leave_overview() { gnome_keys Escape >/dev/null && headless_poll 10 0.1 gnome_overview_is false; }
  headless_poll 5 0 leave_overview || {
    echo "GNOME Shell stayed in its overview" >&2
    return 1
  }
}

# gnome_start_x11 WORK WIDTHxHEIGHT: as gnome_start, GNOME Shell's X11 session on an Xvfb of
# that size (:0, with GLX for the shell's compositing) instead; input is the X server's own
# (xdotool). Exports DISPLAY; sets gnome_shell_pid and gnome_xvfb_pid.
gnome_xvfb_pid=
gnome_start_x11() {
  local work=$1 mode=$2
  gnome_session "$work" x11 || return 1
  Xvfb :0 -screen 0 "${mode}x24" +extension GLX -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  gnome_xvfb_pid=$!
  export DISPLAY=:0
  x_up() { xprop -root >/dev/null 2>&1; }
  headless_poll 100 0.1 x_up || {
    echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    return 1
  }
  gnome-shell --x11 >"$work/gnome-shell.log" 2>&1 &
  gnome_shell_pid=$!
  headless_poll 300 0.1 gnome_overview_is true || {
    echo "GNOME Shell did not start: $(tail -n 20 "$work/gnome-shell.log")" >&2
    return 1
  }
  leave_overview() { xdotool key Escape && headless_poll 10 0.1 gnome_overview_is false; }
  headless_poll 5 0 leave_overview || {
    echo "GNOME Shell stayed in its overview" >&2
    return 1
  }
}

# gnome_overview_is true|false: whether the shell shows its overview.
gnome_overview_is() {
  [[ $(gdbus call --session --timeout 5 --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive 2>/dev/null) == \
    "(<$1>,)" ]]
}

# gnome_input_start CLIENT: the remote-desktop input client, held for the whole script (its
# session ends with it). gnome_input COMMAND... sends one line (move X Y, click BUTTON, keys
# NAME...) and fails when the client reports an error. Sets gnome_input_pid.
gnome_input_pid=
gnome_input_start() {
  coproc GNOME_INPUT { "$1" - 2>&1; }
  # shellcheck disable=SC2153  # set by coproc
  gnome_input_pid=$GNOME_INPUT_PID
}
gnome_input() {
  local answer
  [[ -n ${GNOME_INPUT[1]:-} ]] || return 1
  echo "$*" >&"${GNOME_INPUT[1]}"
  while read -r -t 10 answer <&"${GNOME_INPUT[0]}"; do
    case $answer in
      ok) return 0 ;;
      *)
        echo "input: $answer" >&2
        return 1
        ;;
    esac
  done
  return 1
}
gnome_keys() { gnome_input keys "$@"; }

# gnome_click_until X Y BUTTON COMMAND...: clicks BUTTON at X,Y until COMMAND succeeds, at most
# five times, each followed by twenty tries of COMMAND. The shell hands the pointer to whatever
# lies under it only at its next frame (a window that appeared under a resting pointer, or a
# place just moved to), and a press sent at once after a move can go to what lay there before.
gnome_click_until() {
  local x=$1 y=$2 button=$3 i
  shift 3
  for ((i = 0; i < 5; i++)); do
    gnome_input move "$x" "$y" click "$button" || return 1
    headless_poll 20 0.1 "$@" && return 0
  done
  return 1
}

# gnome_shot FILE: a screenshot of the whole screen, as the shell draws it (without the pointer),
# on either session.
# A shell too busy to answer fails the shot rather than holding the test.
gnome_shot() { timeout 10 gnome-screenshot -f "$1" >/dev/null 2>&1 && [[ -s $1 ]]; }

# gnome_work_area: "X Y WIDTH HEIGHT" of the window manager's work area on the first desktop.
gnome_work_area() {
  xprop -root -notype _NET_WORKAREA 2>/dev/null | sed -n 's/^_NET_WORKAREA = //p' |
    awk -F', *' '{ print $1, $2, $3, $4 }'
}
