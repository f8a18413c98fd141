#pragma once

#include <memory>
#include <string>

#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GreyBitmapContext.h"
#include "platform/interface/View.h"

namespace platform::test {

// A row of text under an edge mask, moved a point at every draw, over a grey of its own: what a
// scrolling item draws, for the tests of how its pictures reach the screen. Header-only, so that
// every test binary can use it without a library of its own.
class MovingRowView : public View {
 public:
  explicit MovingRowView(std::string text = "A row that moves along")
      : mRow(std::move(text), TextAttributes{Font::menuFontOfSize(12), Color::black()}) {
    auto bitmap = GreyBitmapContext::create(90, 22);
    bitmap->setGrayFillColor(1, 1);
    bitmap->fillRect(Rect::make(0, 0, 90, 22));
    bitmap->setGrayFillColor(0, 1);
    bitmap->fillRect(Rect::make(0, 0, 5, 22));
    mMask = bitmap->createImage();
  }
  int offset = 0;

  void drawRect(GraphicsContext& context, const Rect&) override {
    context.setFillColor(Color::deviceWhite(0.8, 1));
    context.fillRect(bounds());
    context.saveGraphicsState();
    context.clipToMask(bounds(), mMask.get());
    mRow.drawAtPoint({5.0 - offset, 4}, context);
    context.restoreGraphicsState();
  }

 private:
  std::shared_ptr<const GreyImage> mMask;
  AttributedString mRow;
};

}  // namespace platform::test
