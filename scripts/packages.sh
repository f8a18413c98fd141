# shellcheck shell=bash disable=SC2034  # the lists are read by the scripts that source this
# Debian packages that building and testing Lyrabar need, and a check that installs them.
# Sourced by ./run and ./test; defines no behaviour of its own when sourced.

# To configure and build (the test frameworks are needed to configure at all).
LYRABAR_BUILD_PACKAGES=(
  build-essential cmake pkg-config qt6-base-dev libicu-dev gettext
  libgtest-dev libgmock-dev googletest libbenchmark-dev libxcb1-dev libglib2.0-dev
  fonts-dejavu-core
)
# For the checked builds of ./test: clang with its sanitizer and libFuzzer runtimes, the symbolizer
# for readable reports, and libdbus, with which the D-Bus fuzz target sends its values.
LYRABAR_CHECK_PACKAGES=(
  clang libclang-rt-14-dev llvm libdbus-1-dev
)
# To run the end-to-end test: a private X server and bus, a real player and screen reading.
LYRABAR_TEST_PACKAGES=(
  xvfb dbus-daemon mpv mpv-mpris playerctl imagemagick x11-utils xdotool ffmpeg
  desktop-file-utils appstream dpkg-dev file man-db
)

# ensure_packages PACKAGE...: installs the missing ones as root, else names them and fails.
ensure_packages() {
  if ! command -v dpkg-query >/dev/null; then
    echo "Not a Debian system: make sure these are installed: $*" >&2
    return 0
  fi
  local missing=() package
  for package in "$@"; do
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null) == installed ]] ||
      missing+=("$package")
  done
  ((${#missing[@]} == 0)) && return 0

  if ((EUID != 0)); then
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
  echo "Installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}"
}
