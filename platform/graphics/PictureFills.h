#pragma once

#include <optional>

#include <QColor>
#include <QRect>
#include <QRectF>
#include <QRegion>

#include "platform/graphics/MaskLayer.h"

class QPainter;

namespace platform {

class KeptFill;

// What one draw knows of the opaque fills on its painter's picture, for a context drawing
// straight onto it: the largest place this draw has filled with one colour and nothing over it
// since, and, given the kept record of an earlier draw's fill, the places where that fill must
// be drawn again because something covered them. Everything here is in the picture's pixels, and
// nothing is known where a draw's reach on the picture cannot be told.
class PictureFills {
 public:
  // keptFill, if given, outlives this and belongs to the painter's picture.
  PictureFills(QPainter& painter, KeptFill* keptFill) : mPainter(painter), mKeptFill(keptFill) {}

  // Whether what a draw leaves on the picture can be told at all.
  bool knowsPicturePixels() const;
  // The picture's pixels a draw onto it at target (painter coordinates) may change; absent when
  // they cannot be told.
  std::optional<QRect> reach(const QRectF& target) const;

  // Readies pixels of the picture for a draw that may change them (anywhere, when absent): the
  // kept fill is restored there first, and the kept fill told.
  void willDraw(const std::optional<QRect>& pixels, const QRegion& coveredOutright = {});
  // Whether some of pixels wait for the kept fill to be restored.
  bool awaitsRestoring(const QRect& pixels) const { return mToRestore.intersects(pixels); }
  // An opaque fill of target: draws the kept fill again where something earlier drew over it,
  // or skips it; true when done. At most once a draw, for the first such fill.
  bool fillFromKept(const QRectF& target, const QColor& colour);
  // Restores what this draw left uncovered of an older one; at the end of the draw.
  void finish();

  // A fill was drawn on the picture at target.
  void noteFill(const QRectF& target, const QColor& colour, bool opaque);
  // Something other than a fill was drawn at target.
  void noteDrawnOutside(const QRectF& target);
  // Where the picture is known to hold one opaque fill, drawn in this draw.
  const std::optional<MaskLayer::Filled>& filled() const { return mFilled; }
  // Something was drawn whose reach cannot be told.
  void forgetFilled() { mFilled.reset(); }

 private:
  // Where target falls on the picture, in its pixels, cut to it; absent where what a draw leaves
  // on the picture cannot be told.
  std::optional<QRectF> picturePixelsOf(const QRectF& target) const;
  void restoreKeptFill(const QRegion& pixels);

  QPainter& mPainter;
  std::optional<MaskLayer::Filled> mFilled;
  KeptFill* mKeptFill;
  bool mKeptFillMatched = false;  // this draw has drawn or skipped the kept fill
  // Pixels of the picture that still hold an older draw where the kept fill belongs.
  QRegion mToRestore;
  QColor mRestoreColour;
};

}  // namespace platform
