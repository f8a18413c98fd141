#pragma once

#include <string>
#include <string_view>

namespace platform {

// A font of the desktop: the general user-interface family at a pixel size, regular or bold.
// Measuring needs the desktop's font system, which the program starts before any view exists.
class Font {
 public:
  // The desktop's menu font at the given size.
  static Font menuFontOfSize(double size);

  Font(std::string family, double size, bool bold);

  // The same font in bold; a family without a bold face is drawn emboldened by the font system.
  Font boldVariant() const { return Font(mFamily, mSize, true); }

  const std::string& family() const { return mFamily; }
  double pointSize() const { return mSize; }
  bool isBold() const { return mBold; }

  // Advance width of a UTF-8 text set in this font.
  double widthOfText(std::string_view text) const;
  // Height of a line of this font, and its ascent above the baseline.
  double lineHeight() const;
  double ascent() const;

  bool operator==(const Font&) const = default;

 private:
  std::string mFamily;
  double mSize;
  bool mBold;
};

}  // namespace platform
