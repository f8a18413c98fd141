/*
 * Checks the panel's stored pixels against a fresh painting of the same content, at two device
 * pixels a point and then at one and a half. The whole-number case steps the view and compares the
 * store with a grab of the widget; the fractional one compares it with the view drawn directly
 * into an image. The ratio comes from the screen's name, so changing screens changes the ratio.
 */
#include <gtest/gtest.h>

#include <QPainter>

#include "PanelFixture.h"
#include "platform/desktop/panel/ItemCanvas.h"
#include "platform/graphics/PainterGraphicsContext.h"
#include "tests/desktop/PictureDetail.h"

namespace platform::test {
namespace {

using HiDpiPanelTest = PanelFixture;

TEST_F(HiDpiPanelTest, IsTwiceAsTallInDevicePixelsAndReservesThem) {
  ASSERT_TRUE(shown());
  EXPECT_EQ(panel.geometry(), QRect(0, 0, 400, 22));
  EXPECT_EQ(panel.windowHandle()->devicePixelRatio(), 2);
  // The strut is in device pixels while the geometry is in points: 400 by 22 at ratio 2 gives 800
  // by 44.
  EXPECT_EQ(panel.reservedStrut(), QRect(0, 0, 800, 44));
  turnLoop();
  EXPECT_EQ(stored().size(), QSize(800, 44));
}

TEST_F(HiDpiPanelTest, AScrollStepGoesIntoTheBackingStoreAtDevicePixels) {
  ASSERT_TRUE(shown());
  // The first painting has to settle before paint events are counted, or a late one would be taken
  // for a step's.
  ASSERT_TRUE(pollEventLoop(
      [&] { return stored() == panel.grab().toImage().convertToFormat(stored().format()); }));
  turnLoop();
  PaintEventCounter paintEvents;
  panel.installEventFilter(&paintEvents);
  const QRect itemArea = itemPixels();
  // All that lies left of the item, over the bar's full 44 device pixels of height.
  const QRect barArea(0, 0, itemArea.left(), 44);
  for (int i = 1; i <= 3; ++i) {
    const QImage before = stored();
    paintEvents.count = 0;
    step();
    turnLoop();
    const QImage after = stored();
    // Painted without Qt's paint events, as a paint event would have painted it, at full
    // resolution; nothing but the item changed.
    EXPECT_EQ(paintEvents.count, 0) << "step " << i;
    // grab() paints the widget through a paint event of its own, so it must come after the count
    // is checked; the next round starts again from 0.
    const QImage repainted = panel.grab().toImage().convertToFormat(after.format());
    ASSERT_EQ(repainted.size(), after.size());
    EXPECT_EQ(after.copy(itemArea), repainted.copy(itemArea)) << "step " << i;
    // Without this, a step that painted nothing could pass the comparison with the grab.
    EXPECT_NE(after.copy(itemArea), before.copy(itemArea)) << "step " << i;
    EXPECT_EQ(after.copy(barArea), before.copy(barArea)) << "step " << i;
    EXPECT_TRUE(hasDetailFinerThanAPoint(after, 2, itemArea)) << "step " << i;
  }
  panel.removeEventFilter(&paintEvents);
}

TEST_F(HiDpiPanelTest, AtAFractionalRatioTheViewIsDrawnThroughQtsScaling) {
  ASSERT_TRUE(shown());
  // 900 by 600 device pixels at 1.5 a point make 600 by 400 points, and the bar's 22 points make
  // 33 pixels.
  ASSERT_TRUE(setOffscreenScreens({{"fractional", QRect(0, 0, 900, 600)}}));
  ASSERT_EQ(panel.geometry(), QRect(0, 0, 600, 22));
  ASSERT_EQ(panel.windowHandle()->devicePixelRatio(), 1.5);
  EXPECT_EQ(panel.reservedStrut(), QRect(0, 0, 900, 33));

  // What the screen must show: the view drawn straight at one and a half pixels a point, not its
  // picture at one pixel a point scaled up.
  const QColor background = QColor::fromRgbF(float(bar.appearance().background.red),
                                             float(bar.appearance().background.green),
                                             float(bar.appearance().background.blue));
  const QRect slot = panel.layout().at(0).rect;
  const auto expected = [&] {
    QImage image(900, 33, QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in points, so the slot's position can be used as it
    // is.
    image.setDevicePixelRatio(1.5);
    image.fill(background);
    QPainter painter(&image);
    painter.translate(slot.topLeft());
    PainterGraphicsContext context(painter, 22);
    view->display(context);
    return image;
  };
  // The picture that must not appear: the item painted at one pixel a point, then stretched by
  // drawImage().
  const auto scaledUp = [&] {
    QImage image(900, 33, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1.5);
    image.fill(background);
    ItemCanvas canvas;
    QPainter painter(&image);
    painter.drawImage(slot.topLeft(),
                      canvas.paint(view.get(), slot.size(), image.format(), background, 22));
    return image;
  };
  // Polls, since the store may be repainted only as the loop runs. The formats are matched first
  // because images of different formats can compare unequal with the same colours.
  const auto shows = [&](const QImage& picture) {
    return pollEventLoop([&] {
      const QImage now = stored();
      return now.size() == picture.size() && now.convertToFormat(picture.format()) == picture;
    });
  };
  EXPECT_TRUE(shows(expected()));
  // Shows that the two ways of drawing differ for this view; if they were equal, the check above
  // could not tell them apart.
  EXPECT_NE(expected(), scaledUp());
  step();
  turnLoop();
  // expected() draws the view again here, so it holds the state after the step.
  EXPECT_TRUE(shows(expected())) << "after a scroll step";
}

}  // namespace
}  // namespace platform::test
