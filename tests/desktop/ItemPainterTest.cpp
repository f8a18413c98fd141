/*
 * Checks how a status item's redraw reaches the panel's backing store. The fixture test asks a
 * view to redraw, turns the event loop once and compares the stored pixels with what an ordinary
 * repaint gives. The canvas test works on plain images, without a window, and checks which
 * rectangle each copy reports as changed.
 */
#include "platform/desktop/x11/ItemPainter.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QBackingStore>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include "platform/desktop/x11/PanelWindow.h"
#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GreyBitmapContext.h"
#include "tests/doubles/ManualClock.h"
#include "tests/support/MovingRowView.h"
#include "tests/support/PaintEventCounter.h"

namespace platform {
namespace {

using test::PaintEventCounter;

using test::MovingRowView;

class ItemPainterTest : public ::testing::Test {
 protected:
  // The view is 90 wide in a panel of 200, and the item sits at the right end, so it covers x from
  // 110 to 199.
  ItemPainterTest() {
    panel.resize(200, 22);
    item = bar.statusItemWithLength(StatusItem::kVariableLength);
    view->setFrame(Rect::make(0, 0, 90, 22));
    item->setView(view);
  }

  // A bounded wait for the window system to put the panel on its (offscreen) screen.
  bool shown() {
    panel.show();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      if (panel.windowHandle() && panel.windowHandle()->isExposed() && panel.backingStore()) {
        return true;
      }
    }
    return false;
  }

  // One turn of the event loop that would wait: the moment pending items are painted.
  static void turnLoop() {
    // The zero timer gives the wait something to wake for, so the call returns even when nothing
    // else is queued.
    QTimer::singleShot(0, [] {});
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::WaitForMoreEvents);
  }

  // A deep copy, so that later painting cannot alter an image kept for comparison. The cast relies
  // on a raster backing store, whose paint device is a QImage.
  QImage stored() const {
    return static_cast<QImage*>(panel.backingStore()->paintDevice())->copy();
  }

  // Declaration order matters: loop is built from clock, and panel from bar and loop.
  ManualClock clock;
  RunLoop loop{clock};
  StatusBar bar;
  PanelWindow panel{bar, loop};
  std::shared_ptr<MovingRowView> view = std::make_shared<MovingRowView>();
  std::shared_ptr<StatusItem> item;
};

TEST_F(ItemPainterTest, ARedrawGoesIntoTheBackingStoreAsAPaintEventWouldPaintIt) {
  if (!shown()) GTEST_SKIP() << "the panel was not put on screen";
  // Lets painting left over from showing the panel finish before the counting starts.
  turnLoop();
  PaintEventCounter paintEvents;
  panel.installEventFilter(&paintEvents);
  for (int step = 1; step <= 3; ++step) {
    const QImage before = stored();
    view->offset = step;
    view->setNeedsDisplay(true);
    // The grab below paints the panel through paint events too, so the count starts again from
    // zero in each pass.
    paintEvents.count = 0;
    turnLoop();
    // Painted without Qt's paint events, which would need an event posted.
    EXPECT_EQ(paintEvents.count, 0) << "step " << step;
    const QImage after = stored();
    const QImage repainted = panel.grab().toImage().convertToFormat(after.format());
    // The item, at the right end, changed; nothing else did.
    EXPECT_EQ(after.copy(110, 0, 90, 22), repainted.copy(110, 0, 90, 22)) << "step " << step;
    EXPECT_NE(after.copy(110, 0, 90, 22), before.copy(110, 0, 90, 22)) << "step " << step;
    EXPECT_EQ(after.copy(0, 0, 110, 22), before.copy(0, 0, 110, 22)) << "step " << step;
  }
  panel.removeEventFilter(&paintEvents);
}

TEST(ItemCanvasTest, CopiesOnlyWhereThePictureDiffersAndSaysWhere) {
  ItemCanvas canvas;
  MovingRowView view;
  view.setFrame(Rect::make(0, 0, 90, 22));
  const QImage& picture =
      canvas.paint(&view, QSize(90, 22), QImage::Format_RGB32, QColor(Qt::gray), 22);
  QImage store(200, 22, QImage::Format_RGB32);
  store.fill(Qt::red);

  EXPECT_EQ(canvas.copyInto(store, QPoint(100, 0)), QRect(100, 0, 90, 22));
  EXPECT_EQ(store.copy(100, 0, 90, 22), picture);
  EXPECT_EQ(store.pixel(99, 5), QColor(Qt::red).rgb());
  EXPECT_EQ(canvas.copyInto(store, QPoint(100, 0)), QRect());

  // Two stray pixels at opposite corners: the reported area is their bounding box, x 112 to 130
  // and y 7 to 9, both ends included.
  store.setPixel(130, 7, qRgb(1, 2, 3));
  store.setPixel(112, 9, qRgb(1, 2, 3));
  EXPECT_EQ(canvas.copyInto(store, QPoint(100, 0)), QRect(QPoint(112, 7), QPoint(130, 9)));
  EXPECT_EQ(store.copy(100, 0, 90, 22), picture);

  // Hanging over the store's edge: only the part inside is copied.
  EXPECT_EQ(canvas.copyInto(store, QPoint(150, 0)).right(), 199);
}

}  // namespace
}  // namespace platform
