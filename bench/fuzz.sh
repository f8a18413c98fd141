#!/usr/bin/env bash
# Runs the fuzz targets of a build configured with -DLYRABAR_FUZZERS=ON, each from its seed
# corpus in fuzz/corpus/NAME/, and prints the executions and findings of each.
#   bench/fuzz.sh BUILD_DIR --runs N [TARGET...]      N executions of each target
#   bench/fuzz.sh BUILD_DIR --seconds S [TARGET...]   S seconds of each target
# TARGET is a name such as mpris_metadata; all targets when none is given. Inputs that reach
# new code are kept in BUILD_DIR/fuzz-runs/corpus/NAME/, findings in
# BUILD_DIR/fuzz-runs/findings/NAME/ and the log in BUILD_DIR/fuzz-runs/NAME.log.
# Exits non-zero when any target finds something.
set -uo pipefail

usage() {
  echo "usage: $0 BUILD_DIR (--runs N | --seconds S) [TARGET...]" >&2
  exit 2
}
(($# >= 3)) || usage
build=$(cd "$1" && pwd) || usage
case $2 in
  --runs) limit=(-runs="$3") ;;
  --seconds) limit=(-max_total_time="$3") ;;
  *) usage ;;
esac
shift 3
sources=$(cd "$(dirname "${BASH_SOURCE[0]}")/../fuzz" && pwd)

targets=("$@")
if ((${#targets[@]} == 0)); then
  for binary in "$build"/bin/lyrabar_fuzz_*; do
    [[ -x $binary ]] && targets+=("${binary##*/lyrabar_fuzz_}")
  done
fi
if ((${#targets[@]} == 0)); then
  echo "No fuzz targets in $build/bin; configure it with -DLYRABAR_FUZZERS=ON" >&2
  exit 1
fi

# The targets write files and a socket for every input: on a memory file system that costs no
# disk, and writes that wait for the disk would slow the settings target tenfold.
if [[ -d /dev/shm && -w /dev/shm ]]; then
  scratch=$(mktemp -d /dev/shm/lyrabar-fuzz.XXXXXX)
  trap 'rm -rf "$scratch"' EXIT
  export TMPDIR=$scratch
fi

failed=0
summary=()
for name in "${targets[@]}"; do
  binary=$build/bin/lyrabar_fuzz_$name
  corpus=$build/fuzz-runs/corpus/$name
  findings=$build/fuzz-runs/findings/$name
  log=$build/fuzz-runs/$name.log
  mkdir -p "$corpus" "$findings"
  options=("${limit[@]}" -max_len=8192 -timeout=20 -print_final_stats=1
    -artifact_prefix="$findings/")
  [[ -e $sources/$name.dict ]] && options+=(-dict="$sources/$name.dict")
  seeds=()
  [[ -d $sources/corpus/$name ]] && seeds=("$sources/corpus/$name")

  echo "== fuzz $name: ${limit[*]}" >&2
  before=$(find "$findings" -type f | wc -l)
  "$binary" "${options[@]}" "$corpus" "${seeds[@]}" >"$log" 2>&1
  status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  seconds=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
  found=$(($(find "$findings" -type f | wc -l) - before))
  if ((status != 0 || found > 0)); then
    failed=1
    tail -n 60 "$log" >&2
    echo "== fuzz $name FAILED (exit $status); inputs in $findings, log in $log" >&2
  fi
  summary+=("$(printf '%-16s %12s executions in %5s s, %d findings' "$name" "${runs:-?}" \
    "${seconds:-?}" "$found")")
done
printf '%s\n' "${summary[@]}"
exit "$failed"
