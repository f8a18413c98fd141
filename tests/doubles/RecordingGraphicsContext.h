#pragma once

#include <string>
#include <vector>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

// A graphics context that draws nothing and writes down each call, one line per call, for tests
// of what was drawn in which order ("fillRect 5 7 3 9", "drawText 18 5 Title", ...).
class RecordingGraphicsContext : public GraphicsContext {
 public:
  void saveGraphicsState() override;
  void restoreGraphicsState() override;
  void setShouldSmoothFonts(bool smooth) override;
  void setShadow(const Shadow& shadow) override;
  void setFillColor(const Color& color) override;
  void fillRect(const Rect& rect) override;
  void drawAttributedString(const AttributedString& text, Point point) override;
  void clipToMask(const Rect& rect, const GreyImage* mask) override;

  const std::vector<std::string>& calls() const { return mCalls; }
  void clear() { mCalls.clear(); }

 private:
  std::vector<std::string> mCalls;
};

}  // namespace platform
