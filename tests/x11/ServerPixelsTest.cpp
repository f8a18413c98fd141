#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QAbstractEventDispatcher>
#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <memory>

#include "platform/desktop/x11/PanelWindow.h"
#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GreyBitmapContext.h"
#include "tests/doubles/ManualClock.h"
#include "tests/support/MovingRowView.h"
#include "tests/support/PaintEventCounter.h"
#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

using test::MovingRowView;

// The window's pixels as the X server holds them, red, green and blue only.
QImage serverPixels(const QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return {};
  xcb_connection_t* connection = x11->connection();
  const QSize size = window.size() * window.devicePixelRatio();
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
      xcb_get_image_reply(
          connection,
          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window.winId()), 0, 0,
                        std::uint16_t(size.width()), std::uint16_t(size.height()), ~0u),
          nullptr),
      &std::free);
  if (!reply || xcb_get_image_data_length(reply.get()) < size.width() * size.height() * 4) {
    return {};
  }
  return QImage(xcb_get_image_data(reply.get()), size.width(), size.height(), size.width() * 4,
                QImage::Format_RGB32)
      .convertToFormat(QImage::Format_RGB888);
}

// The panel on the X server, with one item; what the server shows is read back the moment the
// panel has painted its items, before anything else can reach the server.
class ServerPixelsTest : public ::testing::Test {
 protected:
  ServerPixelsTest() {
    item = bar.statusItemWithLength(StatusItem::kVariableLength);
    view->setFrame(Rect::make(0, 0, 150, 22));
    item->setView(view);
    panel.showOnPrimaryScreen();
    // After the panel's own: the items have just been painted when this runs.
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                     &panel, [this] {
                       if (!mArmed) return;
                       mArmed = false;
                       mCaptured = serverPixels(panel);
                     });
  }

  // Shown, and the server showing what the panel draws.
  bool settled() {
    return test::pollEventLoop([&] {
      return panel.windowHandle() && panel.windowHandle()->isExposed() && panel.backingStore() &&
             !serverPixels(panel).isNull() && serverPixels(panel) == drawn();
    });
  }
  // What the panel's items draw now, painted afresh.
  QImage drawn() { return panel.grab().toImage().convertToFormat(QImage::Format_RGB888); }

  // One turn of the event loop that would wait, and what the server showed once the items were
  // painted in it.
  QImage turnLoop() {
    mArmed = true;
    mCaptured = QImage();
    QTimer::singleShot(0, [] {});
    QAbstractEventDispatcher::instance()->processEvents(QEventLoop::WaitForMoreEvents);
    return mCaptured;
  }

  ManualClock clock;
  RunLoop loop{clock};
  StatusBar bar;
  PanelWindow panel{bar, loop};
  std::shared_ptr<MovingRowView> view =
      std::make_shared<MovingRowView>("A row that moves along, and along");
  std::shared_ptr<StatusItem> item;

 private:
  bool mArmed = false;
  QImage mCaptured;
};

TEST_F(ServerPixelsTest, AScrollStepReachesTheServerWhereTheItemDrewIt) {
  ASSERT_TRUE(settled()) << "the panel never showed what it draws";
  test::PaintEventCounter paintEvents;
  panel.installEventFilter(&paintEvents);
  for (int step = 1; step <= 6; ++step) {
    SCOPED_TRACE(step);
    const QImage before = serverPixels(panel);
    view->offset = step;
    view->setNeedsDisplay(true);
    paintEvents.count = 0;
    const QImage shown = turnLoop();
    ASSERT_EQ(paintEvents.count, 0) << "painted through Qt, not straight to the server";
    ASSERT_FALSE(shown.isNull());
    EXPECT_NE(shown, before) << "nothing reached the server";
    EXPECT_EQ(shown, drawn());
  }
  panel.removeEventFilter(&paintEvents);
}

TEST_F(ServerPixelsTest, AnItemThatBecomesNarrowerLeavesNothingOfItselfBesideItsNewPicture) {
  ASSERT_TRUE(settled()) << "the panel never showed what it draws";
  for (const double width : {60.0, 30.0}) {
    SCOPED_TRACE(width);
    view->offset += 7;
    view->setFrame(Rect::make(0, 0, width, 22));
    view->setNeedsDisplay(true);
    const QImage shown = turnLoop();
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown, drawn());
    ASSERT_TRUE(settled());
  }
}

}  // namespace
}  // namespace platform
