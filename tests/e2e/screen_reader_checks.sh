# shellcheck shell=bash disable=SC2154,SC2317  # the caller's variables; helpers run by polls
# The checks of a screen reader's view that both desktops share, sourced by screen_reader.sh
# and tests/wayland/screen_reader_on_sway.sh once Lyrabar plays mpv's "Read Aloud" by "Test
# Tones" there. The caller gives reader, probe, shots, work, fail, shows STATES NAME (a
# screenshot of the whole screen, NAME.png, matched by the probe), shoot FILE (a screenshot) and
# point_at X Y (the pointer moved there, on a 1024x768 screen).

# described_as TEXT: the button is there and its description is TEXT.
described=
described_as() {
  described=$("$reader" describe 2>/dev/null) || return 1
  [[ $(sed -n 3p <<<"$described") == "$1" ]]
}

# tip_reads: the screen below the strip's right end, read by OCR, holds the whole tip.
tip=
tip_reads() {
  shoot "$shots/tip.png" &&
    convert "$shots/tip.png" -crop 500x140+524+22 +repage -colorspace Gray -resize 200% \
      "$work/tip-ocr.png" &&
    tesseract "$work/tip-ocr.png" "$work/tip" --psm 6 quiet 2>/dev/null || return 1
  tip=$(tr '\n' ' ' <"$work/tip.txt")
  [[ $tip == *"Read Aloud"*"Test Tones"*"Generated"*[0-9]:[0-9][0-9]*"(-"* ]]
}

# tip_checks: the pointer resting on the item brings up its tip, with the title, the artist, the
# album and the time line; the pointer then goes back to the screen's far corner.
tip_checks() {
  headless_poll 100 0.1 described_as "Read Aloud, Test Tones" || fail "no button: $described"
  point_at 990 10 || fail "the pointer did not move"
  headless_poll 30 0.3 tip_reads || fail "no tip with the track and the time: '$tip'; see $shots/tip.png"
  echo "e2e: the tip reads: $tip"
  point_at 4 764 || fail "the pointer did not move"
}

screen_reader_checks() {
  headless_poll 100 0.1 described_as "Read Aloud, Test Tones" ||
    fail "no button saying what the strip shows: $described"
  [[ $(sed -n 1p <<<"$described") == "push button" && $(sed -n 2p <<<"$described") == Lyrabar ]] ||
    fail "not a push button named Lyrabar: $described"
  grep -qw press <<<"$(sed -n 4p <<<"$described")" || fail "no press action: $described"
  echo "e2e: a screen reader finds: $(tr '\n' '|' <<<"$described")"

  # A screen reader hears of the change, as well as reading it anew.
  local watcher
  "$reader" watch "Read Aloud, Test Tones, paused" 20 >"$shots/watch.log" 2>&1 &
  watcher=$!
  listening() { grep -qx listening "$shots/watch.log"; }
  headless_poll 50 0.1 listening || fail "the listener did not start: $(cat "$shots/watch.log")"
  playerctl -p mpv pause || fail "mpv did not pause"
  headless_poll 50 0.1 described_as "Read Aloud, Test Tones, paused" ||
    fail "the description did not follow the pause: $described"
  wait "$watcher" || fail "no event told of the new description: $(cat "$shots/watch.log")"
  echo "e2e: paused, it says: $(sed -n 3p <<<"$described"), and a listener heard so"

  headless_poll 20 0.2 shows nomenu before-press || fail "a menu is open before the press"
  "$reader" press || fail "the button could not be pressed"
  headless_poll 50 0.2 shows menu menu-pressed ||
    fail "the press opened no menu ($last_seen); see $shots/menu-pressed.png"
  echo "e2e: the press opened the menu"
}
