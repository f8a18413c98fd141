#!/usr/bin/env bash
# Configures the sources afresh with the tests off and both test frameworks hidden from CMake, as
# a distribution builds the program: the configure succeeds, and its build system holds the
# program and none of the tests, benchmarks or test doubles.
#   configure_without_tests.sh SOURCE_DIR WORK_DIR
set -uo pipefail
source_dir=$1
work=$2

rm -rf "$work"
cmake -S "$source_dir" -B "$work" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work.log" 2>&1 || {
  cat "$work.log" >&2
  echo "without tests: FAIL: the configure failed" >&2
  exit 1
}
targets=$(cmake --build "$work" --target help | sed -n 's/^\.\.\. \([^ ]*\).*/\1/p')
status=0
grep -qx lyrabar <<<"$targets" || {
  echo "without tests: FAIL: no lyrabar target" >&2
  status=1
}
unwanted=$(grep -E '^lyrabar_(.*tests?|bench|test_doubles|e2e_.*|payload_stall)$' <<<"$targets")
if [[ -n $unwanted ]]; then
  echo "without tests: FAIL: targets built only for testing: ${unwanted//$'\n'/ }" >&2
  status=1
fi
((status == 0)) && echo "without tests: configured; lyrabar and $(wc -l <<<"$targets") targets in all"
exit "$status"
