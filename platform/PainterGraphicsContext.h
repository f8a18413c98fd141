#pragma once

#include <memory>
#include <vector>

#include "platform/GraphicsContext.h"

class QPainter;
class QImage;

namespace platform {

// A graphics context over a QPainter, for a view whose lower-left corner is the painter's
// current origin moved down by the view's height: view y grows upward, the painter's downward.
// A shadow is drawn as a sharp copy under each shape; a mask clip gathers what is drawn in a
// layer that is cut by the mask when the state is restored.
class PainterGraphicsContext : public GraphicsContext {
 public:
  PainterGraphicsContext(QPainter& painter, double viewHeight);
  ~PainterGraphicsContext() override;

  void saveGraphicsState() override;
  void restoreGraphicsState() override;
  void setShouldSmoothFonts(bool smooth) override;
  void setShadow(const Shadow& shadow) override;
  void setFillColor(const Color& color) override;
  void fillRect(const Rect& rect) override;
  void drawAttributedString(const AttributedString& text, Point point) override;
  void clipToMask(const Rect& rect, const GreyImage* mask) override;

 private:
  struct State;
  struct Layer;
  QPainter& currentPainter();
  void finishLayer();

  QPainter& mPainter;
  double mViewHeight;
  std::vector<State> mStates;
  std::vector<std::unique_ptr<Layer>> mLayers;
};

}  // namespace platform
