#!/usr/bin/env bash
# The built program's command line, with no display and no bus: --help and --version answer on
# standard output with status 0, and anything else it does not know (an argument beside them, a
# value given to an option) is named in one line on standard error with status 2, as are two
# commands for the running instance at once; none of them tries a display. Without a display
# the program says which display it missed, and how to get one; a Wayland socket where nothing
# answers is named as such.
#   command_line.sh LYRABAR
set -uo pipefail
lyrabar=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "command_line: FAIL: $*" >&2
  failed=1
}

# run ARGUMENT...: the program without display or bus, with the variables in extra, bounded;
# its streams in out and err, and every message kept in all.
extra=()
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE -u DBUS_SESSION_BUS_ADDRESS \
    XDG_RUNTIME_DIR="$work" XDG_CONFIG_HOME="$work/config" "${extra[@]}" \
    timeout 10 "$lyrabar" "$@" >"$work/out" 2>"$work/err"
  local code=$?
  cat "$work/out" "$work/err" >>"$work/all"
  return "$code"
}

# expect STATUS STREAM PATTERN ARGUMENT...: the status, and one line on STREAM matching PATTERN;
# the other stream stays empty.
expect() {
  local status=$1 stream=$2 pattern=$3 other code
  shift 3
  run "$@"
  code=$?
  [[ $stream == out ]] && other=err || other=out
  ((code == status)) || fail "'$*' exited with $code, not $status"
  grep -qE -- "$pattern" "$work/$stream" || fail "'$*' did not print /$pattern/: $(cat "$work/$stream")"
  [[ ! -s $work/$other ]] || fail "'$*' wrote to std$other: $(cat "$work/$other")"
}

for help in --help -h; do
  expect 0 out '^Usage: lyrabar' "$help"
  for word in --version --next-player --watch --json LYRABAR_PLAYER LYRABAR_DESKTOP lyrabar.conf; do
    grep -q -- "$word" "$work/out" || fail "'$help' does not mention $word"
  done
done
expect 0 out '^lyrabar [0-9]+\.[0-9]+' --version
expect 0 out '^lyrabar [0-9]+\.[0-9]+' -v
expect 2 err "^lyrabar: unknown option '--frobnicate'; see 'lyrabar --help'$" --frobnicate
expect 2 err "unknown option '-q'" -q
expect 2 err "unknown option '--frobnicate'" --help --frobnicate
expect 2 err "unexpected argument 'now'" now
expect 2 err "--next and --previous cannot go together" --next --previous
expect 2 err "--next and --watch cannot go together" --watch --next
expect 2 err "--json goes only with --watch" --json
expect 2 err "^lyrabar: option '--next' takes no value; see 'lyrabar --help'$" --next=3
expect 2 err "unknown option '--frobnicate'" --frobnicate=3
# An argument beside the help or the version is refused as it is alone.
expect 2 err "unexpected argument 'extra'" --version extra
expect 2 err "unexpected argument 'extra'" --help extra
[[ $(wc -l <"$work/err") == 1 ]] || fail "a refused option takes more than one line"

# Without a display, each case names what it missed; none speaks of the source tree's scripts.
expect 1 err 'DISPLAY is not set.*X11 display'
grep -q 'xvfb-run lyrabar' "$work/err" || fail "no word of a virtual X server: $(cat "$work/err")"
# A socket where nothing listens is not a compositor without panels; with a display named, the
# program says so and goes on to it.
extra=(WAYLAND_DISPLAY=wayland-9)
expect 1 err '^lyrabar: nothing answers at WAYLAND_DISPLAY \("wayland-9"\), and DISPLAY is not set'
grep -q 'layer-shell' "$work/err" && fail "a silent socket is said to offer no panels: $(cat "$work/err")"
extra=(WAYLAND_DISPLAY=wayland-9 DISPLAY=:97)
run
if ! grep -qE '^lyrabar: nothing answers at WAYLAND_DISPLAY \("wayland-9"\); the strip is an X11 dock on DISPLAY \(":97"\)' "$work/err" ||
  ! grep -q 'X11 display ":97"' "$work/err"; then
  fail "a silent socket with a display named: $(cat "$work/err")"
fi
extra=(XDG_SESSION_TYPE=wayland)
expect 1 err 'Wayland session.*XWayland'
extra=(DISPLAY=:97)
expect 1 err 'X11 display ":97"'
grep -q '\./run' "$work/all" && fail "a message names ./run: $(grep '\./run' "$work/all")"

exit "$failed"
