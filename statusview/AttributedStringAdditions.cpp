/*
 * Turns a string and a set of style bits into menu bar text; each bit is tested on its own, so
 * they combine freely, and bits not tested change nothing.
 */
#include "statusview/AttributedStringAdditions.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

platform::AttributedString AttributedStringAdditions::attributedStringWithString(
    const std::string& string, const platform::TextAttributes& attributes) {
  return platform::AttributedString(string, attributes);
}

platform::AttributedString AttributedStringAdditions::menuBarAttributedString(
    const std::string& string, std::int64_t attributes,
    const platform::StatusBarAppearance& appearance) {
  const double size = (attributes & MenuBarTextSmall) ? 9.0 : 12.0;
  platform::Font font = platform::Font::menuFontOfSize(size);
  const double alpha = (attributes & MenuBarTextDimmed) ? 0.6 : 1.0;
  if (attributes & MenuBarTextBold) font = font.boldVariant();
  platform::Color color =
      (attributes & MenuBarTextHighlighted) ? appearance.highlightedText : appearance.text;
  // Multiplied rather than assigned, so a colour with its own opacity stays in proportion: 0.5
  // dimmed becomes 0.3.
  color.alpha *= alpha;
  const platform::TextAttributes textAttributes{font, color};
  return attributedStringWithString(string, textAttributes);
}
