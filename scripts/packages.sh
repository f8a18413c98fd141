# shellcheck shell=bash disable=SC2034  # the lists are read by the scripts that source this
# Debian packages that building and testing Lyrabar need, and a check that installs them.
# Sourced by ./run and ./test; defines no behaviour of its own when sourced.

# To build the program and run it (./run); its default font is DejaVu Sans.
LYRABAR_BUILD_PACKAGES=(
  build-essential cmake pkg-config qt6-base-dev libicu-dev gettext
  libxcb1-dev libxcb-shm0-dev libglib2.0-dev libgtk-3-dev libgtk-layer-shell-dev libwayland-dev
  fonts-dejavu-core
)
# To build the tests and benchmarks as well (./test); xkbcommon gives the Wayland test client's
# virtual keyboard its keymap.
LYRABAR_TEST_BUILD_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev libxkbcommon-dev
)
# For the checked builds of ./test: clang with its sanitizer and libFuzzer runtimes, the symbolizer
# for readable reports, and libdbus, with which the D-Bus fuzz target sends its values.
LYRABAR_CHECK_PACKAGES=(
  clang libclang-rt-14-dev llvm libdbus-1-dev
)
# To run the end-to-end test: a private X server and bus, a real player and screen reading,
# RandR and X resources for the scaled screens, and for the translated words the locales they
# are shown in and OCR that reads those languages. Qt's private headers let the scaled-screen
# tests lay out the offscreen platform's screens. On Wayland: a headless compositor with its
# screenshots, a terminal to tile below the panel, and JSON reading for the compositor's answers.
# busctl (systemd) reads back the program's own bus object, dbus-monitor (dbus-bin) what it
# sends the notification service. fontconfig's fc-list checks that the tests' fonts are DejaVu's
# alone. A screen reader's view: the accessibility bus (at-spi2-core) read through AT-SPI's
# introspected library from Python.
# Xfce's and LXDE's window managers and panels are the other docks the X11 strip is placed
# beside.
# GNOME Shell runs headless with its XWayland, screenshots and settings for the GNOME tests.
LYRABAR_TEST_PACKAGES=(
  xvfb dbus-daemon dbus-bin fontconfig mpv mpv-mpris playerctl imagemagick x11-utils x11-xserver-utils xdotool ffmpeg
  systemd
  desktop-file-utils appstream dpkg-dev file man-db qt6-base-private-dev
  locales tesseract-ocr tesseract-ocr-deu tesseract-ocr-fra
  sway grim foot jq
  at-spi2-core gir1.2-atspi-2.0 python3-gi
  xfwm4 xfce4-panel openbox lxpanel
  gnome-shell mutter gnome-screenshot xwayland libglib2.0-bin util-linux
)
# The locales the translated words are checked in: gettext keeps to English in a locale that
# was never generated, whatever LANG says.
LYRABAR_TEST_LOCALES=(de_DE.UTF-8 fr_FR.UTF-8)

# ensure_packages PACKAGE...: installs the missing ones as root, else names them and fails; when
# locales is among them, the test locales are generated too.
ensure_packages() {
  install_packages "$@" || return 1
  local package
  for package in "$@"; do
    if [[ $package == locales ]]; then
      ensure_locales "${LYRABAR_TEST_LOCALES[@]}"
      return
    fi
  done
}

# install_packages PACKAGE...: installs the missing ones as root, else names them and fails.
install_packages() {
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

# has_locale NAME: the C library can switch to the locale NAME (e.g. de_DE.UTF-8).
has_locale() {
  local wanted=${1,,}
  wanted=${wanted//-/}
  locale -a 2>/dev/null | tr '[:upper:]' '[:lower:]' | tr -d - | grep -qxF "$wanted"
}

# ensure_locales NAME...: generates the missing ones as root through /etc/locale.gen, so that
# a later locale-gen keeps them, else names them and fails.
ensure_locales() {
  command -v locale-gen >/dev/null || {
    echo "No locale-gen: make sure these locales exist: $*" >&2
    return 0
  }
  local missing=() name
  for name in "$@"; do
    has_locale "$name" || missing+=("$name")
  done
  ((${#missing[@]} == 0)) && return 0

  if ((EUID != 0)); then
    echo "Missing locales: ${missing[*]}" >&2
    echo "Enable them in /etc/locale.gen and run:  sudo locale-gen" >&2
    return 1
  fi
  echo "Generating the locales ${missing[*]}" >&2
  for name in "${missing[@]}"; do
    # A line as Debian's own list writes it; the commented-out one beside it does no harm.
    grep -qxF "$name ${name##*.}" /etc/locale.gen 2>/dev/null ||
      echo "$name ${name##*.}" >>/etc/locale.gen
  done
  locale-gen
}
