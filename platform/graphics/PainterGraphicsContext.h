#pragma once

#include <cstddef>
#include <memory>
#include <optional>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QRegion>

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/MaskLayer.h"
#include "platform/graphics/PictureFills.h"
#include "platform/graphics/SmallStack.h"

class QPainter;

namespace platform {

class KeptFill;
class TextLayout;

// A graphics context over a QPainter, for a view whose lower-left corner is the painter's
// current origin moved down by the view's height: view y grows upward, the painter's downward.
// A shadow is drawn as a sharp copy under each shape; a mask clip gathers what is drawn in a
// layer that is cut by the mask when the state is restored. By default the mask's layer is kept
// with the mask and texts are placed from rasters kept with them, giving the same pixels as
// working everything out afresh, which is what Reuse::None does. Where those rasters land on an
// opaque fill this context drew on the picture itself, they are copied ready composed over it.
// Given what a kept picture holds of an earlier draw's fill, it draws that fill again only where
// something was drawn over it, and not where this draw covers those places outright; what it
// knows of the fills on the picture is kept by PictureFills.
class PainterGraphicsContext : public GraphicsContext {
 public:
  enum class Reuse { Kept, None };

  // keptFill, if given, outlives the context and belongs to the painter's picture.
  PainterGraphicsContext(QPainter& painter, double viewHeight, Reuse reuse = Reuse::Kept,
                         KeptFill* keptFill = nullptr);
  ~PainterGraphicsContext() override;
  PainterGraphicsContext(const PainterGraphicsContext&) = delete;
  PainterGraphicsContext& operator=(const PainterGraphicsContext&) = delete;

  void saveGraphicsState() override;
  void restoreGraphicsState() override;
  void setShouldSmoothFonts(bool smooth) override;
  void setShadow(const Shadow& shadow) override;
  void setFillColor(const Color& color) override;
  void fillRect(const Rect& rect) override;
  void drawAttributedString(const AttributedString& text, Point point) override;
  void clipToMask(const Rect& rect, const GreyImage* mask) override;

  // Fills rect (in the painter's points) with colour before anything else is drawn, as if done
  // now, unless the first thing drawn is an opaque fill over all of it, which would hide it: the
  // picture then never holds it, and one fill of the picture is saved.
  void fillBackground(const QRectF& rect, const QColor& colour);

 private:
  struct State {
    Color fill = Color::black();
    std::optional<Shadow> shadow;
    bool smoothFonts = true;
    std::size_t layers = 0;  // layers open when the state was saved
  };
  struct PlainLayer;
  struct Layer {
    std::shared_ptr<MaskLayer> kept;
    std::unique_ptr<PlainLayer> plain;
  };
  // Deep enough for a draw's saves and clips without reaching for the heap.
  static constexpr std::size_t kInlineDepth = 8;

  QPainter& currentPainter();
  MaskLayer* currentMaskLayer();
  bool placeRaster(MaskLayer& layer, const TextLayout& layout, QPointF topLeft);
  void finishLayer();
  // Draws the background held back by fillBackground(), if any.
  void drawBackground();

  QPainter& mPainter;
  double mViewHeight;
  Reuse mReuse;
  SmallStack<State, kInlineDepth> mStates;
  SmallStack<Layer, kInlineDepth> mLayers;
  PictureFills mFills;
  struct Background {
    QRectF rect;
    QColor colour;
  };
  std::optional<Background> mBackground;
};

}  // namespace platform
