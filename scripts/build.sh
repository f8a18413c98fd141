# shellcheck shell=bash
# Configures and builds Lyrabar into ./build; sourced by ./run and ./test after the packages.

# build_lyrabar ROOT: an optimised build with debug information, on every core.
build_lyrabar() {
  local root=$1
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
    cmake --build "$root/build" -j"$(nproc)"
}
