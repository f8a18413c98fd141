#!/usr/bin/env bash
# ./test on a clean clone as on a developer's desktop, then as on a bare machine, then on two
# cores: first with the packages a desktop usually has (dbus-x11, which lets libdbus start a bus
# through the X server, the notification daemon dunst, and the fonts that ghostscript and VLC
# pull in) installed and an X server in DISPLAY with no bus address set, as a desktop session
# has them; then with those packages removed again; then on cores 0 and 1 alone. Each run is
# timed; the packages this script installed are purged at the end, whatever happened. Run as
# root on a Debian machine, from the repository (its committed state is what is cloned):
#   scripts/desktop-packages-check.sh
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
desktop_packages=(dbus-x11 dunst fonts-urw-base35 fonts-freefont-ttf fonts-droid-fallback)

((EUID == 0)) || {
  echo "desktop-packages-check: run as root: it installs and removes packages" >&2
  exit 2
}
work=$(mktemp -d)
installed=()
xvfb_pid=
# purge_installed: removes what this script installed, once.
purge_installed() {
  ((${#installed[@]})) || return 0
  echo "== removing ${installed[*]}" >&2
  DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "${installed[@]}" >"$work/purge.log" 2>&1 ||
    cat "$work/purge.log" >&2
  installed=()
}
# shellcheck disable=SC2317  # run by the trap
cleanup() {
  if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null; fi
  purge_installed
  rm -rf "$work"
}
trap cleanup EXIT

packages() { dpkg-query -W -f='${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p' | sort; }

# run NAME COMMAND...: COMMAND in a fresh clone of the committed sources; its status and time.
results=()
run() {
  local name=$1 clone start status
  shift
  clone=$work/$name
  git clone -q "$root" "$clone" || return 1
  echo "== ./test $name" >&2
  start=$SECONDS
  (cd "$clone" && "$@" ./test) >"$work/$name.log" 2>&1
  status=$?
  results+=("$name: status $status in $((SECONDS - start)) s")
  if ((status != 0)); then
    tail -n 60 "$work/$name.log" >&2
    cp "$work/$name.log" "/tmp/desktop-packages-check-$name.log"
  fi
  rm -rf "$clone"
  return "$status"
}

before=$(packages)
echo "== installing ${desktop_packages[*]}" >&2
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
  "${desktop_packages[@]}" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  exit 1
fi
mapfile -t installed < <(comm -13 <(echo "$before") <(packages))
echo "== installed here: ${installed[*]:-nothing new}" >&2

# A desktop session's X server, and no bus address: libdbus would start a bus through it.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for ((i = 0; i < 100; i++)); do
  grep -q '^[0-9]' "$work/display" 2>/dev/null && break
  sleep 0.1
done
display=:$(head -n1 "$work/display")

status=0
run with-desktop-packages env -u DBUS_SESSION_BUS_ADDRESS DISPLAY="$display" || status=1
kill "$xvfb_pid" 2>/dev/null
xvfb_pid=
purge_installed
run without-desktop-packages env || status=1
run on-two-cores taskset -c 0,1 || status=1

printf '%s\n' "${results[@]}"
((status == 0)) && echo "desktop-packages-check: passed" ||
  echo "desktop-packages-check: FAILED; the logs of failed runs are in /tmp/desktop-packages-check-*.log"
exit "$status"
