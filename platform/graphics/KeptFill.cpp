#include "platform/graphics/KeptFill.h"

namespace platform {

namespace {

// More places than this and they are kept as one rectangle around them all: restoring a little
// more costs less than keeping track of many small places.
constexpr int kMostPlaces = 16;

}  // namespace

bool KeptFill::holds(const QImage& picture, const QRect& pixels, const QColor& colour) const {
  return mKnown && picture.cacheKey() == mPicture && pixels == mPixels && colour == mColour;
}

void KeptFill::remember(const QImage& picture, const QRect& pixels, const QColor& colour) {
  mKnown = true;
  mPicture = picture.cacheKey();
  mPixels = pixels;
  mColour = colour;
  mDrawnOver = QRegion();
}

void KeptFill::drawnOn(const QRect& pixels) {
  if (!mKnown) return;
  const QRect over = pixels & mPixels;
  if (over.isEmpty()) return;
  mDrawnOver += over;
  if (mDrawnOver.rectCount() > kMostPlaces) mDrawnOver = mDrawnOver.boundingRect();
}

}  // namespace platform
