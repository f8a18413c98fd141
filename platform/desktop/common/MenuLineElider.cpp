#include "platform/desktop/common/MenuLineElider.h"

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

// Where each user-perceived character of text begins, in UTF-16 units, and its end.
std::vector<int32_t> characterStarts(const icu::UnicodeString& text) {
  std::vector<int32_t> starts;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !characters) {
    // Code points, then: never inside one.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) starts.push_back(i);
    starts.push_back(text.length());
    return starts;
  }
  characters->setText(text);
  for (int32_t at = characters->first(); at != icu::BreakIterator::DONE; at = characters->next()) {
    starts.push_back(at);
  }
  return starts;
}

}  // namespace

double MenuLineElider::textWidthFor(double screenWidth, double lineHeight) {
  return std::max(screenWidth / 3 - kLineFurnitureHeights * lineHeight,
                  kNarrowestTextHeights * lineHeight);
}

std::string MenuLineElider::elide(const std::string& text, double width, const Measure& measure) {
  if (measure(text) <= width) return text;

  const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
  const UBiDiDirection direction = ubidi_getBaseDirection(unicode.getBuffer(), unicode.length());
  std::string ending(kEllipsis);
  if (direction == UBIDI_RTL) ending += kRightToLeftMark;
  if (direction == UBIDI_LTR) ending += kLeftToRightMark;

  const auto shortened = [&](std::size_t characters, const std::vector<int32_t>& starts) {
    icu::UnicodeString kept = unicode.tempSubString(0, starts[characters]);
    // Spaces before the ellipsis would only push it away from the words.
    while (kept.length() > 0 && u_isUWhiteSpace(kept.char32At(kept.length() - 1))) {
      kept.truncate(kept.moveIndex32(kept.length(), -1));
    }
    std::string result;
    kept.toUTF8String(result);
    return result + ending;
  };

  // The longest beginning that fits with the ending, found by halving: widths grow with length.
  const std::vector<int32_t> starts = characterStarts(unicode);
  std::size_t fits = 0;
  std::size_t tooLong = starts.size() - 1;
  while (tooLong - fits > 1) {
    const std::size_t middle = fits + (tooLong - fits) / 2;
    if (measure(shortened(middle, starts)) <= width) {
      fits = middle;
    } else {
      tooLong = middle;
    }
  }
  return shortened(fits, starts);
}

}  // namespace platform
