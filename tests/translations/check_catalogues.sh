#!/usr/bin/env bash
# Fails when a text the program looks up is missing from po/lyrabar.pot, when a catalogue lacks a
# translation of one, or when a catalogue does not compile cleanly.
#   check_catalogues.sh SOURCE_DIR
set -euo pipefail
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$root/po/update-template.sh" "$work/generated.pot"
status=0
msgcmp --use-untranslated "$root/po/lyrabar.pot" "$work/generated.pot" ||
  { echo "po/lyrabar.pot is out of date: run po/update-template.sh" >&2; status=1; }
for po in "$root"/po/*.po; do
  msgfmt --check --output-file=/dev/null "$po" || status=1
  msgcmp "$po" "$work/generated.pot" || { echo "$po misses translations" >&2; status=1; }
done
exit $status
