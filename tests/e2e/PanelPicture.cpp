/*
 * Judges a panel screenshot by pixel greys alone. Construction scans the top kThickness rows once
 * and stores the darkest grey and the first and last dark columns; the checks then combine these
 * with fresh pixel reads. The image does not change afterwards, so the checks can run in any
 * order. They read fixed positions without testing bounds, so callers must ask isUsable() first.
 */
#include "PanelPicture.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {
constexpr int kTolerance = 2;
}  // namespace

// An unusable image skips the scan and keeps the defaults: -1 for both columns and 255 for the
// darkest grey.
PanelPicture::PanelPicture(QImage image) : mImage(std::move(image)) {
  if (!isUsable()) return;
  // Columns form the outer loop, so the first dark pixel met is the leftmost and the last one the
  // rightmost.
  for (int x = 0; x < mImage.width(); ++x) {
    for (int y = 0; y < kThickness; ++y) {
      mDarkest = std::min(mDarkest, grey(x, y));
      if (!isDark(x, y)) continue;
      if (mDarkLeft < 0) mDarkLeft = x;
      mDarkRight = x;
    }
  }
}

// These minimums keep the fixed reads inside the image, the lowest being row 51 in menuBelowBar().
// A null image has width 0 and fails.
bool PanelPicture::isUsable() const {
  return mImage.width() >= 200 && mImage.height() > 60;
}

int PanelPicture::grey(int x, int y) const {
  return qGray(mImage.pixel(x, y));
}

int PanelPicture::barGrey() const {
  return grey(1, 1);
}

bool PanelPicture::barIsPlainAndExactlyThick() const {
  const int bar = barGrey();
  for (int y = 0; y < kThickness; ++y) {
    for (int x = 0; x < mImage.width() / 2; ++x) {
      if (std::abs(grey(x, y) - bar) > kTolerance) return false;
    }
  }
  // The first row under the bar must differ clearly, or a thicker bar would pass.
  return std::abs(grey(1, kThickness) - bar) > 20;
}

bool PanelPicture::plainLeftOfDark() const {
  const int bar = barGrey();
  // The two columns beside the dark pixels are left out, so a softened glyph edge does not count
  // as a mark: with mDarkLeft 100, columns 0 to 97 are checked.
  const int end = mDarkLeft < 0 ? mImage.width() : mDarkLeft - 2;
  for (int y = 0; y < kThickness; ++y) {
    for (int x = 0; x < end; ++x) {
      if (std::abs(grey(x, y) - bar) > kTolerance) return false;
    }
  }
  return true;
}

bool PanelPicture::pauseBarsAtDarkLeft() const {
  if (mDarkLeft < 0 || mDarkLeft + 8 >= mImage.width()) return false;
  const int bar = barGrey();
  for (int offset = 0; offset < 8; ++offset) {
    const int x = mDarkLeft + offset;
    // Offsets 0 to 2 and 5 to 7 are the bars, 3 and 4 the gap.
    const bool inBar = offset < 3 || offset >= 5;
    for (int y = 6; y <= 14; ++y) {
      if (inBar ? !isSolid(x, y) : isDark(x, y)) return false;
    }
    if (inBar && (isDark(x, 5) || grey(x, 15) <= bar + kTolerance)) return false;
  }
  return true;
}

bool PanelPicture::menuBelowBar() const {
  int lit = 0;
  // Across the whole width: the menu opens under the item's left edge, and no wider than a third
  // of the screen, so it need not reach the screen's right end.
  for (int y = kThickness + 2; y < kThickness + 30; ++y) {
    for (int x = 0; x < mImage.width(); ++x) {
      if (grey(x, y) > 100) ++lit;
    }
  }
  // For scale, a lit patch 18 columns wide over all 28 rows gives 504 and passes.
  return lit > 500;
}

bool PanelPicture::highlightedAtRightEnd() const {
  int blue = 0;
  for (int y = 2; y < kThickness - 2; ++y) {
    for (int x = mImage.width() - 12; x < mImage.width(); ++x) {
      const QRgb pixel = mImage.pixel(x, y);
      if (qBlue(pixel) > qRed(pixel) + 80) ++blue;
    }
  }
  // Out of 18 rows by 12 columns, 216 pixels, so nearly half must be blue.
  return blue > 100;
}

int PanelPicture::textBands() const {
  int bands = 0;
  bool inBand = false;
  for (int y = 0; y < kThickness; ++y) {
    bool dark = false;
    for (int x = 0; x < mImage.width() && !dark; ++x) dark = isDark(x, y);
    // Counts a band on its first dark row: dark rows 3 to 8 and 12 to 17 give 2.
    if (dark && !inBand) ++bands;
    inBand = dark;
  }
  return bands;
}

namespace {

// Compares exactly, without tolerance. The area must lie inside the images; QRect's bottom and
// right are inclusive.
bool sameArea(const QImage& a, const QImage& b, const QRect& area) {
  if (a.size() != b.size()) return false;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
    }
  }
  return true;
}

}  // namespace

bool PanelPicture::sameBarAs(const PanelPicture& other) const {
  return sameArea(mImage, other.mImage, QRect(0, 0, mImage.width(), kThickness));
}

bool PanelPicture::sameMenuAs(const PanelPicture& other) const {
  // The whole width: a menu as wide as its longest line hangs from the item leftwards.
  return sameArea(
      mImage, other.mImage,
      QRect(0, kThickness, mImage.width(), std::min(300, mImage.height() - kThickness)));
}

std::string PanelPicture::describe() const {
  if (!isUsable()) return "not a screenshot of a screen";
  std::ostringstream text;
  text << "bar grey " << barGrey() << (barIsPlainAndExactlyThick() ? ", 22 rows" : ", not 22 rows")
       << "; dark columns " << mDarkLeft << ".." << mDarkRight << " of " << mImage.width()
       << ", darkest " << mDarkest
       << (plainLeftOfDark() ? ", plain to their left" : ", marks to their left")
       << (pauseBarsAtDarkLeft() ? "; pause bars" : "; no pause bars")
       << (menuBelowBar() ? "; a menu below" : "; nothing below")
       << (highlightedAtRightEnd() ? "; highlighted" : "") << "; " << textBands() << " text bands, "
       << (mDarkRight - mDarkLeft + 1) << " wide";
  return text.str();
}
