#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QTransform>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/graphics/GreyImage.h"

namespace platform {

class TextRaster;

// A mask clip made ready for one painter geometry: the mask's levels on the device pixels it
// covers, as bands of rows with the same runs, and a layer of exactly that area for what is
// drawn under the clip. It is kept with the mask and reused by every draw until the mask or the
// geometry changes. Its pixels equal those of a layer over the whole device cut by the mask pixel
// by pixel: everything outside the area is blocked there anyway. One draw at a time.
//
// Text rasters placed under a mask of whole levels wait until the clip ends; if no two of them
// touch the same pixel, each then goes straight onto the target, cut to the open runs, which
// gives what the layer would. Anything else first puts the waiting rasters into the layer, which
// is made when first needed.
class MaskLayer {
 public:
  // Where the mask stands: stretched over rect (painter coordinates) of a painter whose world
  // transform and device are given.
  struct Geometry {
    Rect rect;
    QTransform world;
    QSize devicePixels;
    double ratio = 1;
    bool operator==(const Geometry&) const = default;
    static Geometry of(const QPainter& painter, const Rect& rect);
  };

  // Absent when the painter turns or shears the mask, or no device pixel falls under it.
  static std::shared_ptr<MaskLayer> make(const GreyImage& mask, const Geometry& geometry,
                                         double viewHeight);
  ~MaskLayer();
  MaskLayer(const MaskLayer&) = delete;
  MaskLayer& operator=(const MaskLayer&) = delete;

  const Geometry& geometry() const { return mGeometry; }
  bool inUse() const { return mInUse; }

  // Device pixels of a target picture known to hold one opaque fill, drawn with the target's
  // painter as it is now.
  struct Filled {
    QRect pixels;
    QColor colour;
  };

  // Starts a draw under the clip, for drawing that would have gone to outer.
  void begin(const QPainter& outer);
  // Cuts what was drawn by the mask and composes it onto target; rasters that land wholly on
  // filled pixels are copied there ready composed over the fill.
  void finish(QPainter& target, const std::optional<Filled>& filled = std::nullopt);
  // The device pixels finish() may change, and those it will cover with opaque copies that leave
  // the same pixels whatever lies under them, given the same target and filled.
  QRect reach() const;
  QRegion coveredOutright(const QPainter& target, const std::optional<Filled>& filled) const;

  // The painter to draw on under the clip, set up as a new painter on a layer would be; what
  // was placed so far goes first. Report where it drew afterwards.
  QPainter& painter();
  void didDrawAnywhere() { noteDrawn(QRect(QPoint(0, 0), mArea.size())); }
  // The render hints of that painter.
  QPainter::RenderHints hints() const { return mHints; }

  // Whether text may be placed as rasters: the layer's painter only moves, at a whole number of
  // device pixels a point.
  bool takesRasters() const { return mTakesRasters; }
  // That number; layer pixels are device pixels.
  int ratio() const { return mWholeRatio; }
  // The layer's painter's offset from painter coordinates to the layer's, in points: a point p
  // falls on layer pixel (p + translation()) * ratio().
  QPointF translation() const { return {mWorld.dx(), mWorld.dy()}; }
  // Puts raster under the clip with its first pixel at pixel (layer pixels); false, drawing
  // nothing, where that might not give the pixels drawing the text itself gives: where the text
  // would touch pixels already drawn on.
  bool place(const TextRaster& raster, QPoint pixel);

 private:
  struct Span {
    int left;
    int right;   // one past the last column
    bool mixed;  // holds levels other than 255
  };
  struct Band {
    int top;
    int bottom;  // one past the last row
    std::vector<Span> spans;
  };
  struct Placed {
    const TextRaster* raster = nullptr;
    QPoint pixel;
    QRect rect;  // within the layer
  };
  static constexpr std::size_t kDrawnRects = 8;
  static constexpr std::size_t kWaiting = 8;

  MaskLayer(const Geometry& geometry, QRect area);
  void multiplyMixedLevels(const QRect& within);
  QRect drawnBounds() const;
  void noteDrawn(const QRect& rect);
  bool inkMeetsInk(const TextRaster& raster, QPoint pixel, const QRect& where) const;
  bool touchesWaiting(const TextRaster& raster, QPoint pixel, const QRect& where) const;
  void putIntoLayer(const Placed& placed);
  void finishStraight(QPainter& target, const std::optional<Filled>& filled);
  // Calls visit(placed, piece, onDevice, image, readyComposed) for each piece of a waiting raster
  // finishStraight() draws, in order: piece in layer pixels, onDevice in device pixels, image
  // what is copied there.
  template <typename Visit>
  void forEachStraightPiece(const QPainter& target, const std::optional<Filled>& filled,
                            const Visit& visit) const;
  void finishFromLayer(QPainter& target);
  // Draws pixels source of image with their first at device pixel at, one to one.
  void drawPixels(QPainter& painter, QPoint at, const QImage& image, const QRect& source) const;

  Geometry mGeometry;
  QRect mArea;        // device pixels the layer covers
  QTransform mWorld;  // the layer painter's: the outer painter's, moved to the area's origin
  std::vector<Band> mBands;
  QRect mOpen;                        // around every open run
  std::vector<std::uint8_t> mLevels;  // the mask's level at each pixel, where runs are mixed
  bool mTakesRasters = false;
  int mWholeRatio = 1;
  bool mWholeLevels = false;  // no run holds levels between 0 and 255

  QImage mLayer;  // made on first use
  QPainter mPainter;
  QPainter::RenderHints mHints;
  QRect mDirty;  // what the last draw on the layer may have left in it

  bool mInUse = false;
  bool mLayerInUse = false;  // this draw has drawn on the layer
  std::array<Placed, kWaiting> mWaiting;
  std::size_t mWaitingCount = 0;
  std::array<QRect, kDrawnRects> mDrawn;
  std::size_t mDrawnCount = 0;
};

}  // namespace platform
