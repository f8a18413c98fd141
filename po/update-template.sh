#!/usr/bin/env bash
# Writes the template of every text Lyrabar looks up, from the sources, to the file named (the
# template beside this script when none is named), and brings the catalogues up to date with it.
#   po/update-template.sh [OUTPUT.pot]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
output=${1:-$root/po/lyrabar.pot}
version=$(sed -n 's/^project(Lyrabar VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")

cd "$root"
mapfile -t sources < <(find app statusview support -name '*.cpp' | LC_ALL=C sort)
xgettext --language=C++ --from-code=UTF-8 --keyword= --keyword=localizedString:1 \
  --add-comments=TRANSLATORS: --package-name=Lyrabar --package-version="$version" \
  --msgid-bugs-address=none --add-location=file --sort-by-file -o "$output" "${sources[@]}"
# Our own header lines in place of xgettext's placeholders.
sed -i -e '1,4c\# Texts of Lyrabar to translate.\n# This file is distributed under the same license as the Lyrabar package.' \
  -e 's/charset=CHARSET/charset=UTF-8/' -e '/^"POT-Creation-Date:/d' "$output"
if [[ -z ${1:-} ]]; then
  for po in po/*.po; do msgmerge --quiet --update --backup=none "$po" "$output"; done
fi
