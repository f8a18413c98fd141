#!/usr/bin/env bash
# Lyrabar in German and in French, on a private X server and session bus with mpv playing a
# generated track: the first-run question, the menu and its Options sub-menu are read by OCR
# from screenshots, and each must show enough of its language's words and none of the English
# ones. A catalogue that the program does not find leaves it in English, and so fails here.
#   translated_words.sh LYRABAR SCREENSHOT_DIR
# Every wait is a bounded poll for a condition; every process started here is ended on exit.
set -uo pipefail

lyrabar=$1
shots=$2
here=$(dirname "${BASH_SOURCE[0]}")
import=/usr/bin/import

# shellcheck source=SCRIPTDIR/../../scripts/headless.sh
source "$here/../../scripts/headless.sh"

if [[ -z "${LYRABAR_E2E_PRIVATE_BUS:-}" ]]; then
  # shellcheck source=SCRIPTDIR/../../scripts/packages.sh
  source "$here/../../scripts/packages.sh"
  absent=$(headless_missing Xvfb dbus-run-session mpv ffmpeg playerctl xdotool xprop xwininfo \
    "$import" convert tesseract "$headless_mpris_script")
  for language in deu fra; do
    tesseract --list-langs 2>/dev/null | grep -qx "$language" || absent+=" tesseract-ocr-$language"
  done
  for name in de_DE.UTF-8 fr_FR.UTF-8; do
    has_locale "$name" || absent+=" the locale $name"
  done
  if [[ -n ${absent# } ]]; then
    echo "e2e: missing ${absent# }; ./test installs what it needs" >&2
    exit 1
  fi
  # A bus of our own: dbus-run-session ends it when this script's second half exits.
  exec dbus-run-session --config-file="$headless_bus_conf" -- env LYRABAR_E2E_PRIVATE_BUS=1 bash "$0" "$@"
fi

work=$(mktemp -d)
mkdir -p "$shots"
rm -f "$shots"/*.png "$shots"/*.txt "$shots"/*.log
mpv_pid='' lyrabar_pid='' log=''

cleanup() {
  headless_stop_all "$lyrabar_pid" "$mpv_pid" "$headless_xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT
fail() { headless_fail "e2e: FAIL:" "$log" "$*"; }
# OCR's own threads would only contend with the program and the player on a small machine.
export OMP_THREAD_LIMIT=1

# --- reading words

# The C locale keeps awk to bytes, so the letters beyond ASCII are brought to it by hand: each
# with the one it is read as, and the typographic quotes as spaces (_).
# shellcheck disable=SC1111  # the quotes are the ones meant
fold_pairs="ä a ö o ü u Ä a Ö o Ü u ß ss à a â a é e è e ê e ë e É e ç c î i ï i ô o û u ù u
  œ oe ’ _ ‘ _ „ _ “ _ ” _ « _ » _"
# words_in MODE TEXT_FILE WORD...: the WORDs that the text holds, one a line, with case and
# accents aside. In the mode whole, each must stand as a word of its own. In the mode near, a
# word of five letters or more may also stand inside another and with one slip of OCR (a letter
# added, lost or misread).
words_in() {
  local mode=$1 text=$2
  shift 2
  LC_ALL=C awk -v mode="$mode" -v words="$*" -v pairs="$fold_pairs" '
    BEGIN {
      count = split(pairs, pair, /[ \n]+/)
      for (i = 1; i < count; i += 2) folded[pair[i]] = pair[i + 1] == "_" ? " " : pair[i + 1]
    }
    function fold(s, letter) {
      s = tolower(s)
      for (letter in folded) gsub(letter, folded[letter], s)
      gsub(/[[:space:][:punct:]]+/, " ", s)
      return s
    }
    function distance(pattern, text, m, n, i, j, column, next_column, best, value) {
      m = length(pattern)
      n = length(text)
      for (i = 0; i <= m; i++) column[i] = i
      best = m
      for (j = 1; j <= n; j++) {
        next_column[0] = 0
        for (i = 1; i <= m; i++) {
          value = column[i - 1] + (substr(pattern, i, 1) != substr(text, j, 1))
          if (column[i] + 1 < value) value = column[i] + 1
          if (next_column[i - 1] + 1 < value) value = next_column[i - 1] + 1
          next_column[i] = value
        }
        for (i = 0; i <= m; i++) column[i] = next_column[i]
        if (column[m] < best) best = column[m]
      }
      return best
    }
    { text = text " " $0 " " }
    END {
      text = " " fold(text) " "
      count = split(words, word, " ")
      for (w = 1; w <= count; w++) {
        wanted = fold(word[w])
        if (index(text, " " wanted " ")) {
          print word[w]
        } else if (mode == "near" && length(wanted) >= 5 && distance(wanted, text) <= 1) {
          print word[w]
        }
      }
    }' "$text"
}

verdict=
# holds NAME MIN WORD...: at least MIN of the WORDs are read in NAME; else says so in $verdict.
holds() {
  local name=$1 min=$2 found
  shift 2
  found=$(words_in near "$work/$name.txt" "$@" | tr '\n' ' ')
  (($(wc -w <<<"$found") >= min)) && return 0
  verdict+="fewer than $min of ($*) read: ${found:-none}; "
}
# lacks NAME WORD...: none of the (English) WORDs is read in NAME; else says so in $verdict.
lacks() {
  local name=$1 seen
  shift
  seen=$(words_in whole "$work/$name.txt" "$@" | tr '\n' ' ')
  [[ -z $seen ]] && return 0
  verdict+="English words shown: $seen; "
}

# The words each screen shows in each language, and English ones that it must not show. Most
# are asked for as so many of a few, which allows for a word that OCR misreads badly.
first_run_de() {
  holds "$1" 2 beim Anmelden starten
  holds "$1" 2 automatisch Einstellung Untermenü
  holds "$1" 2 Ja Nein
  lacks "$1" Start when log Would automatically setting changed Yes No
}
first_run_fr() {
  holds "$1" 2 Lancer ouverture session
  holds "$1" 2 Voulez-vous automatiquement réglage
  holds "$1" 2 Oui Non
  lacks "$1" Start when log Would automatically setting changed Yes No
}
# The player item names the running player as it names itself; the track lines are the
# generated track's.
menu_de() {
  holds "$1" 3 Vorheriger Nächster Optionen beenden
  holds "$1" 1 mpv
  holds "$1" 2 Sine Study Tones
  lacks "$1" Previous Next Options Quit Play Show
}
menu_fr() {
  holds "$1" 3 Précédent Suivant Options Quitter
  holds "$1" 1 mpv
  holds "$1" 2 Sine Study Tones
  lacks "$1" Previous Next Quit Play Show
}
# "Player" and "Album" are German as well.
options_de() {
  holds "$1" 4 anzeigen Zeilen Schmal durchlaufen Anmelden
  lacks "$1" Show Artist Rows Width Scroll Launch Login Only
}
options_fr() {
  holds "$1" 4 Afficher lignes largeur défiler Lecteur
  lacks "$1" Show Artist Rows Width Scroll Launch Login Only Player
}

# read_screen NAME GEOMETRY LANGUAGE PSM PREPARE...: the screen, as $work/NAME.png, and what OCR
# reads in LANGUAGE in its GEOMETRY (WxH+X+Y), in grey and PREPAREd, as NAME.txt.
read_screen() {
  local name=$1 geometry=$2 language=$3 psm=$4
  shift 4
  "$import" -window root "$work/$name.png" 2>/dev/null &&
    convert "$work/$name.png" -crop "$geometry" +repage -colorspace Gray "$@" \
      "$work/$name-ocr.png" &&
    tesseract "$work/$name-ocr.png" "$work/$name" -l "$language" --psm "$psm" quiet 2>/dev/null
}
# shows NAME WORDS GEOMETRY LANGUAGE PSM PREPARE...: reads the screen and judges it by the
# function WORDS.
shows() {
  local name=$1 words=$2
  shift 2
  verdict=
  read_screen "$name" "$@" || {
    verdict="the screen could not be read; "
    return 1
  }
  "$words" "$name"
  [[ -z $verdict ]]
}
# expect_words NAME WHAT WORDS GEOMETRY LANGUAGE PSM PREPARE...: the screen soon shows WHAT in
# the words that the function WORDS asks for; its screenshot and reading stay in $shots.
expect_words() {
  local name=$1 what=$2
  shift 2
  headless_poll 8 0.25 shows "$name" "$@"
  local status=$?
  cp "$work/$name.png" "$work/$name.txt" "$shots/" 2>/dev/null
  ((status == 0)) || fail "$what: ${verdict}see $shots/$name.png and $name.txt"
  echo "e2e: $what: $(tr -s '\n' ' ' <"$work/$name.txt")"
}

# Enlarged three times, as OCR reads best. The dialog's buttons are read only once the picture is
# black and white: their frames and shading hide the words. The menus' disabled track lines are
# drawn in grey, which would be lost that way: their grey is turned to black instead.
dialog_picture=(6 -resize 300% -threshold 50%)
menu_picture=(6 -level "60%,100%" -resize 300%)

# --- windows

# geometry_of ID: the window's WxH+X+Y on the screen.
geometry_of() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /Width:/ { w = $NF }
    /Height:/ { h = $NF }
    END { if (w) print w "x" h "+" x "+" y }'
}
# menus: the ids of the open menus (the visible override-redirect windows), one a line.
menus() {
  local id
  for id in $(xwininfo -root -children 2>/dev/null | awk '/^ +0x/ { print $1 }'); do
    xwininfo -id "$id" 2>/dev/null |
      awk '/Map State: IsViewable/ { shown = 1 } /Override Redirect State: yes/ { over = 1 }
           END { exit !(shown && over) }' && echo "$id"
  done
  return 0
}
panel=
panel_mapped() { panel=$(headless_windows_of DOCK | head -n1) && [[ -n $panel ]]; }
dialog=
dialog_shown() { dialog=$(headless_windows_of DIALOG | head -n1) && [[ -n $dialog ]]; }
dialog_gone() { [[ -z $(headless_windows_of DIALOG) ]]; }
menu=
menu_open() { menu=$(menus | head -n1) && [[ -n $menu ]]; }
submenu=
submenu_open() { submenu=$(menus | grep -vx "$menu" | head -n1) && [[ -n $submenu ]]; }
menus_closed() { [[ -z $(menus) ]]; }

# --- the X server, and the player playing a generated track that repeats until the test ends
headless_display "$work" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
headless_track "$work/track.ogg" "Sine Study" || fail "ffmpeg could not make the track"
headless_mpv "$work/mpv.log" "$work/track.ogg" ||
  fail "mpv did not come onto the bus: $(cat "$work/mpv.log")"
mpv_pid=$headless_mpv_pid

# Whatever the caller's locale, only LANG chooses the language: LANGUAGE would come first in
# gettext's choice, and LC_ALL or LC_MESSAGES before LANG.
locale_names=(LANGUAGE LC_ALL)
while IFS= read -r name; do locale_names+=("$name"); done < <(compgen -e | grep '^LC_')
unset_locale=()
for name in "${locale_names[@]}"; do unset_locale+=(-u "$name"); done

# check_language CODE LOCALE OCR_LANGUAGE: the program on a fresh configuration in LOCALE shows
# the first-run question, the menu and its Options sub-menu in the words of CODE.
check_language() {
  local code=$1 locale=$2 language=$3
  log=$shots/lyrabar-$code.log
  rm -rf "$XDG_CONFIG_HOME/lyrabar"
  env "${unset_locale[@]}" LANG="$locale" LYRABAR_PLAYER=mpv "$lyrabar" >"$log" 2>&1 &
  lyrabar_pid=$!
  headless_poll 100 0.1 panel_mapped || fail "$code: no panel window appeared"

  headless_poll 100 0.1 dialog_shown || fail "$code: no first-run question on a fresh configuration"
  expect_words "$code-first-run" "$code: the first-run question" "first_run_$code" \
    "$(geometry_of "$dialog")" "$language" "${dialog_picture[@]}"
  # No: the question closes without writing an autostart entry.
  xdotool windowfocus --sync "$dialog" key Escape
  headless_poll 50 0.1 dialog_gone || fail "$code: the first-run question did not close"

  # The menu opens on a click on the item at the panel's right end.
  local width height x y
  IFS='x+' read -r width height x y <<<"$(geometry_of "$panel")"
  xdotool mousemove $((x + width - 8)) $((y + height / 2)) click 1
  headless_poll 50 0.1 menu_open || fail "$code: no menu opened on a click on the item"
  expect_words "$code-menu" "$code: the menu" "menu_$code" "$(geometry_of "$menu")" "$language" \
    "${menu_picture[@]}"

  # Down passes over the disabled lines: after Pause, Previous and Next comes Options.
  xdotool key Down Down Down Down Right
  headless_poll 50 0.1 submenu_open || fail "$code: the Options sub-menu did not open"
  expect_words "$code-options" "$code: the Options sub-menu" "options_$code" \
    "$(geometry_of "$submenu")" "$language" "${menu_picture[@]}"
  xdotool key Escape Escape
  headless_poll 50 0.1 menus_closed || fail "$code: the menus did not close on Escape"

  headless_stop "$lyrabar_pid"
  local status=$?
  lyrabar_pid=
  ((status == 0)) || fail "$code: lyrabar exited with $status on SIGTERM"
}

check_language de de_DE.UTF-8 deu
check_language fr fr_FR.UTF-8 fra
echo "e2e: passed; screenshots in $shots"
