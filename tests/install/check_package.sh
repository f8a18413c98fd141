#!/usr/bin/env bash
# Builds the Debian package with CPack, without installing it, and checks what it says of
# itself: the maintainer a distributor configured (by default the project, with no invented
# e-mail address), no homepage, and the licence in Debian's place.
#   check_package.sh BUILD_DIR WORK_DIR MAINTAINER
set -uo pipefail
build=$1
work=$2
maintainer=$3
failures=0
fail() {
  echo "package: FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$work"
mkdir -p "$work"
(cd "$build" && cpack -G DEB -B "$work") >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  echo "package: FAIL: cpack failed" >&2
  exit 1
}
deb=$(find "$work" -maxdepth 1 -name 'lyrabar_*.deb' | head -n1)
[[ -n $deb ]] || {
  echo "package: FAIL: cpack made no .deb" >&2
  exit 1
}

[[ $(dpkg-deb -f "$deb" Maintainer) == "$maintainer" ]] ||
  fail "Maintainer is \"$(dpkg-deb -f "$deb" Maintainer)\", not \"$maintainer\""
[[ -z $(dpkg-deb -f "$deb" Homepage) ]] || fail "the package names a homepage"
control=$(dpkg-deb -f "$deb")
if [[ $maintainer != *@* ]] && grep -Eq '[[:alnum:]._%+-]+@[[:alnum:]-]+\.' <<<"$control"; then
  fail "the control fields name an e-mail address: $control"
fi
grep -Eq '[a-z]+://' <<<"$control" && fail "the control fields name a web address: $control"
# Names reserved for examples are placeholders, whoever configured them.
grep -Eiq '\.(example|invalid|test)\b|\bexample\.(com|net|org)\b' <<<"$control" &&
  fail "the control fields name a placeholder address: $control"

dpkg-deb -x "$deb" "$work/tree"
copyright=$work/tree/usr/share/doc/lyrabar/copyright
[[ -f $copyright ]] || fail "the package has no usr/share/doc/lyrabar/copyright"
{ grep -q '^Files: \*$' "$copyright" && grep -q '^License: Expat$' "$copyright"; } ||
  fail "usr/share/doc/lyrabar/copyright does not license every file under MIT (Expat)"

if ((failures)); then
  echo "package: $failures check(s) failed" >&2
  exit 1
fi
echo "package: $(basename "$deb"), Maintainer: $maintainer"
