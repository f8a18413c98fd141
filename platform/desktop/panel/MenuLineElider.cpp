#include "platform/desktop/panel/MenuLineElider.h"

#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace {

// Room for the check mark, the icon, the margins and a sub-menu's arrow, in line heights.
constexpr double kLineFurnitureHeights = 4;
// Never so narrow that nothing but the ellipsis is left.
constexpr double kNarrowestTextHeights = 4;

constexpr std::string_view kLeftToRightMark = "\xE2\x80\x8E";
constexpr std::string_view kRightToLeftMark = "\xE2\x80\x8F";

// Work per line is bounded, whatever its length: only a beginning of this many user-perceived
// characters, and of this many UTF-16 units, is ever measured; a longer text is elided from it.
constexpr std::size_t kMostCharacters = 256;
constexpr int32_t kMostUnits = 1024;
// A character of more code points than this (a letter under hundreds of marks) keeps only its
// first ones: no script needs more, and the font would lay out each of them.
constexpr int32_t kMostUnitsPerCharacter = 32;

// The beginning of a text that is measured: its characters' ends, and whether anything of the
// text was left out.
struct Beginning {
  icu::UnicodeString text;
  std::vector<int32_t> ends;  // ends[k]: the length of the first k characters
  bool cut = false;
};

// Where a code point begins, at or before at: never inside a UTF-8 sequence.
std::size_t codePointStart(const std::string& text, std::size_t at) {
  while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
    --at;
  }
  return at;
}

// Made once: making one costs more than breaking a line with it. Null when ICU has none.
icu::BreakIterator* characterBreaks() {
  static thread_local const std::unique_ptr<icu::BreakIterator> sCharacters = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_FAILURE(status) ? nullptr : std::move(characters);
  }();
  return sCharacters.get();
}

Beginning beginningOf(const std::string& text) {
  Beginning beginning;
  // No more UTF-8 than the units kept can take: three bytes a unit at most.
  const std::size_t bytes =
      codePointStart(text, std::min(text.size(), std::size_t(kMostUnits) * 3));
  const icu::UnicodeString unicode =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(bytes)));
  beginning.cut = bytes < text.size();
  beginning.ends.push_back(0);

  const auto keep = [&](int32_t from, int32_t to) {
    int32_t end = from;
    // Whole code points, as many as the limit for one character allows; at least one.
    do {
      end = unicode.moveIndex32(end, 1);
    } while (end < to && unicode.moveIndex32(end, 1) - from <= kMostUnitsPerCharacter);
    if (end < to) beginning.cut = true;
    beginning.text.append(unicode, from, end - from);
    beginning.ends.push_back(beginning.text.length());
  };

  icu::BreakIterator* characters = characterBreaks();
  int32_t from = 0;
  const auto full = [&] {
    return beginning.ends.size() > kMostCharacters || beginning.text.length() >= kMostUnits;
  };
  if (characters == nullptr) {
    // Code points, then: never inside one.
    for (; from < unicode.length() && !full(); from = unicode.moveIndex32(from, 1)) {
      keep(from, unicode.moveIndex32(from, 1));
    }
  } else {
    characters->setText(unicode);
    for (int32_t to = characters->next(); to != icu::BreakIterator::DONE && !full();
         from = to, to = characters->next()) {
      keep(from, to);
    }
  }
  if (from < unicode.length()) beginning.cut = true;
  return beginning;
}

}  // namespace

double MenuLineElider::textWidthFor(double screenWidth, double lineHeight) {
  return std::max(screenWidth / 3 - kLineFurnitureHeights * lineHeight,
                  kNarrowestTextHeights * lineHeight);
}

std::string MenuLineElider::elide(const std::string& text, double width, const Measure& measure) {
  const Beginning beginning = beginningOf(text);
  if (!beginning.cut && measure(text) <= width) return text;

  const UBiDiDirection direction =
      ubidi_getBaseDirection(beginning.text.getBuffer(), beginning.text.length());
  std::string ending(kEllipsis);
  if (direction == UBIDI_RTL) ending += kRightToLeftMark;
  if (direction == UBIDI_LTR) ending += kLeftToRightMark;

  const auto shortened = [&](std::size_t characters) {
    icu::UnicodeString kept = beginning.text.tempSubString(0, beginning.ends[characters]);
    // Spaces before the ellipsis would only push it away from the words.
    while (kept.length() > 0 && u_isUWhiteSpace(kept.char32At(kept.length() - 1))) {
      kept.truncate(kept.moveIndex32(kept.length(), -1));
    }
    std::string result;
    kept.toUTF8String(result);
    return result + ending;
  };

  // The longest beginning that fits with the ending, found by halving: widths grow with length.
  // The whole text is known not to fit; all of a beginning that was cut may, with its ellipsis.
  const std::size_t characters = beginning.ends.size() - 1;
  std::size_t fits = 0;
  std::size_t tooLong = beginning.cut ? characters + 1 : characters;
  while (tooLong - fits > 1) {
    const std::size_t middle = fits + (tooLong - fits) / 2;
    if (measure(shortened(middle)) <= width) {
      fits = middle;
    } else {
      tooLong = middle;
    }
  }
  return shortened(fits);
}

}  // namespace platform
