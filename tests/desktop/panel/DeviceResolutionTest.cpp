#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>
#include <string>

#include "platform/desktop/panel/ItemCanvas.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GreyBitmapContext.h"
#include "platform/graphics/PainterGraphicsContext.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusItem.h"
#include "statusview/LyrabarStatusView.h"
#include "support/TrackInfo.h"
#include "tests/desktop/PictureDetail.h"
#include "tests/doubles/ManualClock.h"

namespace platform {
namespace {

using test::hasDetailFinerThanAPoint;

const QColor kBackground(237, 237, 237);

// Where picture differs from small scaled up by a whole factor, pixel for pixel; empty if nowhere.
std::string differenceFromScaled(const QImage& picture, const QImage& small, int factor,
                                 const QRect& within) {
  for (int y = within.top(); y <= within.bottom(); ++y) {
    for (int x = within.left(); x <= within.right(); ++x) {
      if (picture.pixel(x, y) != small.pixel(x / factor, y / factor)) {
        return std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return "";
}

// The status view as the program shows it, in an item's picture at one and at two device pixels
// a point.
class ItemPictureRatioTest : public ::testing::Test {
 protected:
  ItemPictureRatioTest() {
    item = bar.statusItemWithLength(StatusItem::kVariableLength);
    view = std::make_shared<LyrabarStatusView>(runLoop);
    view->setStatusItem(item);
    view->setMaxWidth(500);
    item->setView(view);
  }

  void show(const char* state, std::optional<std::string> name) {
    Dictionary record;
    record.set("Player State", state);
    if (name) record.set("Name", *name);
    view->updateTrackInfo(TrackInfo(record));
  }

  QImage picture(int ratio) {
    ItemCanvas canvas;
    const QSize size(int(std::ceil(view->frame().size.width)), 22);
    return canvas.paint(view.get(), size, QImage::Format_RGB32, kBackground, 22, ratio).copy();
  }

  ManualClock clock;
  RunLoop runLoop{clock};
  StatusBar bar;
  std::shared_ptr<StatusItem> item;
  std::shared_ptr<LyrabarStatusView> view;
};

TEST_F(ItemPictureRatioTest, ThePauseSymbolTheTextAndTheNoteAreDrawnAtDevicePixels) {
  show("Paused", "Sharp Edges");
  const QImage one = picture(1);
  const QImage two = picture(2);
  ASSERT_EQ(two.size(), one.size() * 2);
  EXPECT_EQ(two.devicePixelRatio(), 2);

  // The bars stand on whole points: at two pixels a point they are the same bars edge for edge,
  // shadow included (x 0 to 17 is the symbol's, left of the text area).
  EXPECT_EQ(differenceFromScaled(two, one, 2, QRect(0, 0, 36, 44)), "");
  EXPECT_EQ(two.pixel(10, 12), qRgb(0, 0, 0));  // first bar: device x 10..15, y 12..29
  EXPECT_EQ(two.pixel(15, 29), qRgb(0, 0, 0));
  EXPECT_EQ(two.pixel(9, 20), kBackground.rgb());
  EXPECT_EQ(two.pixel(12, 11), kBackground.rgb());
  EXPECT_NE(two.pixel(12, 31), kBackground.rgb());  // its shadow, a point below
  EXPECT_EQ(two.pixel(12, 32), kBackground.rgb());

  // The text is not the one-pixel text scaled up: it has edges inside points.
  const QRect text(36, 0, two.width() - 36, 44);
  EXPECT_NE(differenceFromScaled(two, one, 2, text), "");
  EXPECT_TRUE(hasDetailFinerThanAPoint(two, 2, text));

  show("", std::nullopt);  // the player gone: the note alone
  const QImage note = picture(2);
  EXPECT_TRUE(hasDetailFinerThanAPoint(note, 2, note.rect()));
}

TEST_F(ItemPictureRatioTest, APictureIsRemadeWhenTheRatioChanges) {
  show("", "Twice");
  ItemCanvas canvas;
  const QSize size(int(std::ceil(view->frame().size.width)), 22);
  const QImage one = canvas.paint(view.get(), size, QImage::Format_RGB32, kBackground, 22).copy();
  const QImage& two = canvas.paint(view.get(), size, QImage::Format_RGB32, kBackground, 22, 2);
  EXPECT_EQ(two.size(), size * 2);
  EXPECT_EQ(two.devicePixelRatio(), 2);
  EXPECT_EQ(canvas.paint(view.get(), size, QImage::Format_RGB32, kBackground, 22, 1), one);
}

// Text and a fill across both edges of a mask whose edges stand on whole points (5 and 85),
// painted through either kind of clip layer: the clip lets each device pixel through or blocks
// it, so its edges are one device pixel sharp at any whole ratio.
class MaskEdgeTest
    : public ::testing::TestWithParam<std::tuple<int, PainterGraphicsContext::Reuse>> {
 protected:
  static std::shared_ptr<const GreyImage> mask(double left, double right) {
    auto bitmap = GreyBitmapContext::create(90, 22);
    bitmap->setGrayFillColor(1, 1);
    bitmap->fillRect(Rect::make(0, 0, 90, 22));
    bitmap->setGrayFillColor(0, 1);
    bitmap->fillRect(Rect::make(0, 0, left, 22));
    bitmap->fillRect(Rect::make(90 - right, 0, right, 22));
    return bitmap->createImage();
  }

  // The frames of a row moving left across the edge, under the mask.
  static QImage paint(const GreyImage& clip, int frame) {
    const auto [ratio, reuse] = GetParam();
    QImage image(QSize(90, 22) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(kBackground);
    QPainter painter(&image);
    PainterGraphicsContext context(painter, 22, reuse);
    context.saveGraphicsState();
    context.clipToMask(Rect::make(0, 0, 90, 22), &clip);
    context.setFillColor(Color::deviceWhite(0.2, 1));
    context.fillRect(Rect::make(0, 19, 90, 3));  // above the text's box
    const AttributedString row("Wide row, crossing both edges",
                               TextAttributes{Font::menuFontOfSize(12), Color::black()});
    row.drawAtPoint({-3.0 - 0.5 * frame, 3}, context);
    context.restoreGraphicsState();
    return image;
  }
};

TEST_P(MaskEdgeTest, EachDevicePixelIsLetThroughWhollyOrBlocked) {
  const int ratio = std::get<0>(GetParam());
  const auto edges = mask(5, 5);
  const auto open = mask(0, 0);
  for (int frame = 0; frame < 3; ++frame) {
    const QImage clipped = paint(*edges, frame);
    const QImage unclipped = paint(*open, frame);
    for (int y = 0; y < clipped.height(); ++y) {
      for (int x = 0; x < clipped.width(); ++x) {
        const bool inside = x >= 5 * ratio && x < 85 * ratio;
        ASSERT_EQ(clipped.pixel(x, y), inside ? unclipped.pixel(x, y) : kBackground.rgb())
            << "frame " << frame << ", pixel " << x << "," << y;
      }
    }
    // Something was drawn on each side of each edge, and cut there.
    const int row = ratio;
    EXPECT_EQ(clipped.pixel(5 * ratio - 1, row), kBackground.rgb());
    EXPECT_NE(clipped.pixel(5 * ratio, row), kBackground.rgb());
    EXPECT_NE(clipped.pixel(85 * ratio - 1, row), kBackground.rgb());
    EXPECT_EQ(clipped.pixel(85 * ratio, row), kBackground.rgb());
  }
}

INSTANTIATE_TEST_SUITE_P(
    RatiosAndLayers, MaskEdgeTest,
    ::testing::Combine(::testing::Values(1, 2, 3),
                       ::testing::Values(PainterGraphicsContext::Reuse::Kept,
                                         PainterGraphicsContext::Reuse::None)));

}  // namespace
}  // namespace platform
