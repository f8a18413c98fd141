#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the tree: exactly the files Lyrabar ships,
# each valid, and the catalogues where the installed program looks for them.
#   check_install_tree.sh BUILD_DIR SOURCE_DIR PREFIX [SCREENSHOT_URL_BASE]
set -uo pipefail
build=$1
source_dir=$2
prefix=$3
screenshot_base=${4:-}
app_id=org.lyrabar.Lyrabar
failures=0
fail() {
  echo "install: FAIL: $*" >&2
  failures=$((failures + 1))
}

rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || {
  cat "$prefix.log" >&2
  echo "install: FAIL: cmake --install failed" >&2
  exit 1
}

expected=(
  bin/lyrabar
  "share/applications/$app_id.desktop"
  "share/icons/hicolor/scalable/apps/$app_id.svg"
  share/doc/lyrabar/copyright
  share/man/man1/lyrabar.1.gz
  "share/metainfo/$app_id.metainfo.xml"
)
languages=()
for po in "$source_dir"/po/*.po; do
  languages+=("$(basename "$po" .po)")
  expected+=("share/locale/$(basename "$po" .po)/LC_MESSAGES/lyrabar.mo")
done
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [[ $actual != "$wanted" ]]; then
  fail "the installed files differ from the expected ones (< expected, > installed):"
  diff <(echo "$wanted") <(echo "$actual") | grep '^[<>]' >&2
fi

[[ -x $prefix/bin/lyrabar ]] || fail "bin/lyrabar is not executable"

# The program's own lookup: <its folder>/../share/locale, so a translation shows from any prefix.
locale_dir=$prefix/bin/../share/locale
for lang in "${languages[@]}"; do
  translated=$(LC_ALL=C.UTF-8 LANGUAGE=$lang TEXTDOMAINDIR=$locale_dir gettext -d lyrabar "Quit Lyrabar")
  [[ $translated != "Quit Lyrabar" && -n $translated ]] ||
    fail "the $lang catalogue beside the installed program does not translate \"Quit Lyrabar\""
done

desktop-file-validate "$prefix/share/applications/$app_id.desktop" ||
  fail "desktop-file-validate rejects the installed desktop entry"
grep -qx "Icon=$app_id" "$prefix/share/applications/$app_id.desktop" ||
  fail "the desktop entry does not name the installed icon"
# The whole tree: the metainfo, and the desktop entry and icon it refers to.
appstreamcli validate-tree --no-net "$prefix" >"$prefix-validate.log" 2>&1 || {
  cat "$prefix-validate.log" >&2
  fail "appstreamcli validate-tree rejects the installed tree"
}
# No address or person the project would have to invent: web addresses only under the
# screenshot address a distributor configured, and no e-mail address.
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
while read -r address; do
  [[ -n $screenshot_base && $address == "$screenshot_base"/* ]] ||
    fail "the metainfo names the address $address"
done < <(grep -Eo '[a-z]+://[^<" ]*' "$metainfo")
grep -Eq '[[:alnum:]._%+-]+@[[:alnum:]-]+\.' "$metainfo" && fail "the metainfo names an e-mail address"
# Names reserved for examples are placeholders, whoever configured them.
grep -Eiq '\.(example|invalid|test)\b|\bexample\.(com|net|org)\b' "$metainfo" &&
  fail "the metainfo names a placeholder address"
grep -qx '  <project_license>MIT</project_license>' "$metainfo" ||
  fail "the metainfo does not give the MIT licence"
copyright=$prefix/share/doc/lyrabar/copyright
{ grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright" &&
  grep -qx 'License: Expat' "$copyright"; } ||
  fail "share/doc/lyrabar/copyright is not the MIT licence in Debian's format"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/lyrabar.1.gz" 2>&1 >/dev/null)
[[ -z $man_warnings ]] || fail "the manual page has warnings: $man_warnings"
LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$prefix/share/man/man1/lyrabar.1.gz" 2>/dev/null |
  grep -q LYRABAR_PLAYER || fail "the manual page does not render"

if ((failures)); then
  echo "install: $failures check(s) failed" >&2
  exit 1
fi
echo "install: ${#expected[@]} files in $prefix, all valid"
