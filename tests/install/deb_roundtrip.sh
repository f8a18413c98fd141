#!/usr/bin/env bash
# The Debian package's whole life on this machine: built by CPack, installed with apt, started on
# a private X server and bus, and purged, after which none of its files may remain.
#   tests/install/deb_roundtrip.sh BUILD_DIR
# Needs root, and installs into the running system; ./test runs it only as root and where no
# lyrabar package is installed. BUILD_DIR is a configured and built tree; the probe of the
# end-to-end test is taken from it.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(realpath "${1:?usage: deb_roundtrip.sh BUILD_DIR}")
probe=$build/bin/lyrabar_e2e_probe
# shellcheck source=scripts/headless.sh
source "$root/scripts/headless.sh"

if [[ -z ${LYRABAR_DEB_PRIVATE_BUS:-} ]]; then
  ((EUID == 0)) || {
    echo "deb: needs root, to install and purge the package" >&2
    exit 1
  }
  if dpkg-query -W -f='${db:Status-Status}' lyrabar 2>/dev/null | grep -qv '^not-installed$'; then
    echo "deb: a lyrabar package is on this system already; purge it first" >&2
    exit 1
  fi
  exec dbus-run-session --config-file="$headless_bus_conf" -- env LYRABAR_DEB_PRIVATE_BUS=1 bash "$0" "$@"
fi

work=$(mktemp -d)
lyrabar_pid=''
installed=''
cleanup() {
  headless_stop "$lyrabar_pid" || true
  headless_stop "$headless_xvfb_pid" || true
  [[ -n $installed ]] && apt-get purge -y -q lyrabar >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "deb: FAIL: $*" >&2
  [[ -s $work/lyrabar.log ]] && sed 's/^/lyrabar: /' "$work/lyrabar.log" >&2
  exit 1
}

# --- build: cpack strips the program and asks dpkg-shlibdeps for the libraries' packages
(cd "$build" && cpack -G DEB -B "$work/package") >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(find "$work/package" -maxdepth 1 -name 'lyrabar_*.deb' | head -n1)
[[ -n $deb ]] || fail "cpack made no .deb: $(cat "$work/cpack.log")"
echo "deb: built $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "deb: Depends: $depends"
for library in libqt6gui6 libqt6widgets6 libqt6dbus6 libicu libglib2.0-0 libxcb1 libstdc++6; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library"
done
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort)
echo "deb: $(wc -l <<<"$files") files"

# Folders the package brings that were not here before are to go with it.
dirs=$(dpkg-deb -c "$deb" | awk '$1 ~ /^d/ { sub(/^\./, "", $6); sub(/\/$/, "", $6); print $6 }')
new_dirs=()
for dir in $dirs; do
  [[ -n $dir && ! -e $dir ]] && new_dirs+=("$dir")
done
while read -r file; do
  [[ ! -e $file ]] || fail "$file exists before the package is installed"
done <<<"$files"

# --- install, the dependencies from the archive
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  fail "apt-get install failed: $(tail -n 20 "$work/apt.log")"
installed=1
[[ $(command -v lyrabar) == /usr/bin/lyrabar ]] || fail "lyrabar is not /usr/bin/lyrabar"
[[ $(man -w lyrabar 2>/dev/null) == /usr/share/man/man1/lyrabar.1.gz ]] ||
  fail "man does not find lyrabar(1)"
while read -r file; do
  [[ -e $file ]] || fail "$file did not arrive"
done <<<"$files"
echo "deb: installed"

# --- start it on an X display: the panel comes up, with the note as no player runs
headless_display "$work" || fail "no X server"
mkdir -p "$XDG_CONFIG_HOME/lyrabar"
printf '[General]\nshownLaunchAtLoginPrompt=true\n' >"$XDG_CONFIG_HOME/lyrabar/lyrabar.conf"
lyrabar >"$work/lyrabar.log" 2>&1 &
lyrabar_pid=$!
headless_poll 100 0.1 headless_panel >/dev/null || fail "the installed lyrabar showed no panel"
if [[ -x $probe ]]; then
  idle() { import -window root "$work/shot.png" 2>/dev/null && "$probe" "$work/shot.png" idle >/dev/null; }
  headless_poll 50 0.2 idle || fail "the panel does not show the note: $("$probe" "$work/shot.png")"
fi
headless_stop "$lyrabar_pid" || fail "lyrabar did not end cleanly on SIGTERM"
lyrabar_pid=
echo "deb: started, showed its panel, and ended on SIGTERM"

# --- purge: every file and every folder it brought is gone
apt-get purge -y -q lyrabar >"$work/purge.log" 2>&1 || fail "purge failed: $(cat "$work/purge.log")"
installed=
dpkg-query -W -f='${db:Status-Status}' lyrabar 2>/dev/null | grep -qv '^not-installed$' &&
  fail "dpkg still knows lyrabar after the purge"
left=0
while read -r file; do
  if [[ -e $file || -L $file ]]; then
    echo "deb: left behind: $file" >&2
    left=1
  fi
done <<<"$files"
for dir in "${new_dirs[@]}"; do
  if [[ -e $dir ]]; then
    echo "deb: folder left behind: $dir" >&2
    left=1
  fi
done
((left == 0)) || fail "the purge left files behind"
echo "deb: purged; none of its $(wc -l <<<"$files") files and ${#new_dirs[@]} new folders remain"
echo "deb: passed"
