# shellcheck shell=bash
# Configures and builds Lyrabar; sourced by ./run and ./test after the packages. Each build has
# its own folder beside the sources, so that one never reconfigures another.

# build_lyrabar ROOT [CMAKE_OPTION...]: ./build, optimised with debug information, on every core.
build_lyrabar() {
  local root=$1
  shift
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null &&
    cmake --build "$root/build" -j"$(nproc)"
}

# build_program ROOT: the program alone in ./build, without the tests or their frameworks. A
# ./build that ./test configured keeps its tests, of which only the program is built here.
build_program() {
  local root=$1 options=()
  [[ -e $root/build/CMakeCache.txt ]] || options=(-DBUILD_TESTING=OFF)
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null &&
    cmake --build "$root/build" --target lyrabar -j"$(nproc)"
}

# build_release ROOT: ./build-release as a distribution builds the package, g++ in Release,
# whose optimiser warns where the others do not. Warnings are errors; nothing here is run.
build_release() {
  local root=$1
  cmake -S "$root" -B "$root/build-release" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Release \
    -DLYRABAR_WARNINGS_AS_ERRORS=ON >/dev/null &&
    cmake --build "$root/build-release" -j"$(nproc)"
}

# build_checked ROOT: ./build-checked with clang: every target under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets. Warnings are errors, so this is also the
# clang build. -O1 keeps the sanitizers' stack traces readable and the build short.
build_checked() {
  local root=$1
  cmake -S "$root" -B "$root/build-checked" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DLYRABAR_SANITIZERS=address,undefined -DLYRABAR_FUZZERS=ON \
    -DLYRABAR_WARNINGS_AS_ERRORS=ON >/dev/null &&
    cmake --build "$root/build-checked" -j"$(nproc)"
}

# run_checked_tests ROOT: the unit, desktop and player tests of ./build-checked (not the
# end-to-end and install tests, which start the program in a session of its own). Fails on a
# failing test and on any sanitizer report, also one from a process whose exit status nobody
# looks at: reports go to files, and any file is a failure.
run_checked_tests() {
  local root=$1 reports=$1/build-checked/sanitizer-reports status=0 report
  rm -rf "$reports"
  mkdir -p "$reports"
  ASAN_OPTIONS="log_path=$reports/report:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1" \
    UBSAN_OPTIONS="log_path=$reports/report:print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir "$root/build-checked" --exclude-regex '^(e2e|install)\.' \
    --output-on-failure -j"$(nproc)" || status=$?
  for report in "$reports"/*; do
    [[ -e $report ]] || continue
    echo "Sanitizer report $report:" >&2
    cat "$report" >&2
    status=1
  done
  return "$status"
}

# timed NAME COMMAND...: runs the command and says how long it took.
timed() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name" >&2
  "$@" || return
  echo "== $name: $((SECONDS - start)) s" >&2
}
