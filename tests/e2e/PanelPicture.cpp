#include "PanelPicture.h"

#include <cstdlib>
#include <sstream>

namespace {
constexpr int kTolerance = 2;
}  // namespace

PanelPicture::PanelPicture(QImage image) : mImage(std::move(image)) {
  if (!isUsable()) return;
  for (int x = 0; x < mImage.width(); ++x) {
    for (int y = 0; y < kThickness; ++y) {
      mDarkest = std::min(mDarkest, grey(x, y));
      if (!isDark(x, y)) continue;
      if (mDarkLeft < 0) mDarkLeft = x;
      mDarkRight = x;
    }
  }
}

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
  return std::abs(grey(1, kThickness) - bar) > 20;
}

bool PanelPicture::plainLeftOfDark() const {
  const int bar = barGrey();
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
  for (int y = kThickness + 2; y < kThickness + 30; ++y) {
    for (int x = mImage.width() - 100; x < mImage.width(); ++x) {
      if (grey(x, y) > 100) ++lit;
    }
  }
  return lit > 500;
}

std::string PanelPicture::describe() const {
  if (!isUsable()) return "not a screenshot of a screen";
  std::ostringstream text;
  text << "bar grey " << barGrey() << (barIsPlainAndExactlyThick() ? ", 22 rows" : ", not 22 rows")
       << "; dark columns " << mDarkLeft << ".." << mDarkRight << " of " << mImage.width()
       << ", darkest " << mDarkest
       << (plainLeftOfDark() ? ", plain to their left" : ", marks to their left")
       << (pauseBarsAtDarkLeft() ? "; pause bars" : "; no pause bars")
       << (menuBelowBar() ? "; a menu below" : "; nothing below");
  return text.str();
}
