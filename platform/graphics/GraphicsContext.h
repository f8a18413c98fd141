#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/GreyImage.h"
#include "platform/graphics/Shadow.h"

namespace platform {

// What a view draws with, in its own coordinates (points, origin at the lower left). The state
// (fill colour, shadow, clip, font smoothing) is pushed and popped with save and restore.
class GraphicsContext {
 public:
  virtual ~GraphicsContext() = default;

  virtual void saveGraphicsState() = 0;
  virtual void restoreGraphicsState() = 0;
  virtual void setShouldSmoothFonts(bool smooth) = 0;
  // Makes the shadow current: everything drawn afterwards in this state casts it.
  virtual void setShadow(const Shadow& shadow) = 0;
  virtual void setFillColor(const Color& color) = 0;
  virtual void fillRect(const Rect& rect) = 0;
  virtual void drawAttributedString(const AttributedString& text, Point point) = 0;
  // Intersects the clip with the mask stretched over rect: white lets drawing through, black
  // blocks it. A null mask blocks everything.
  virtual void clipToMask(const Rect& rect, const GreyImage* mask) = 0;
};

}  // namespace platform
