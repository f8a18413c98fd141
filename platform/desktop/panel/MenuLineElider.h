#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Fits the texts a menu shows from outside (track lines, player names) to a width that suits
// the screen, whichever toolkit draws the menu: the toolkit only says how wide a text is. A text
// that is too wide keeps as many whole characters of its beginning as fit, and ends in an
// ellipsis at the end of the text's own direction (the left for right-to-left text), marked so
// that it stays there in a menu laid out the other way. The work per line is bounded: only the
// first 256 characters (1024 UTF-16 units at most, and 32 to a character) are ever measured, and
// a longer text is elided from them.
class MenuLineElider {
 public:
  // The width of text as the menu would draw it, in the same unit as the widths below.
  using Measure = std::function<double(std::string_view text)>;

  MenuLineElider() = delete;

  // The widest a line's text may be on a screen screenWidth wide, for lines lineHeight high: a
  // line with its check mark, icon and margins stays within a third of the screen.
  static double textWidthFor(double screenWidth, double lineHeight);

  // text itself when it fits within width, otherwise its elided form (at least the ellipsis).
  static std::string elide(const std::string& text, double width, const Measure& measure);

  // "…", which every elided text ends in before its direction mark.
  static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
};

}  // namespace platform
