#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRegion>

namespace platform {

// What a picture kept between draws holds of one opaque fill: its pixels, its colour, and where
// anything has been drawn over it since. A draw that asks for the same fill again need only
// restore those places. It holds for the picture it was made on until that picture is changed by
// anything but a context given this record; the picture's keeper forgets it then, and a write
// through the image's own pixels is noticed by itself.
class KeptFill {
 public:
  // Whether picture holds colour on exactly pixels, but for what drawnOver() names.
  bool holds(const QImage& picture, const QRect& pixels, const QColor& colour) const;
  const QRegion& drawnOver() const { return mDrawnOver; }

  // picture now holds colour on pixels, with nothing over it.
  void remember(const QImage& picture, const QRect& pixels, const QColor& colour);
  // Something was drawn on pixels of the picture.
  void drawnOn(const QRect& pixels);
  void forget() { mKnown = false; }

 private:
  bool mKnown = false;
  qint64 mPicture = 0;  // the picture's cache key, which a write through its pixels changes
  QRect mPixels;
  QColor mColour;
  QRegion mDrawnOver;
};

}  // namespace platform
