#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/desktop/x11/X11ImageSender.h"
#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

// Pixels of the window as the server holds them, in the image format sent; a round trip, so
// everything sent before has been read.
QImage serverPixels(const QWidget& window, const QRect& area) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11->connection();
  std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
      xcb_get_image_reply(
          connection,
          xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window.winId()),
                        std::int16_t(area.x()), std::int16_t(area.y()), std::uint16_t(area.width()),
                        std::uint16_t(area.height()), ~0u),
          nullptr),
      &std::free);
  if (!reply || xcb_get_image_data_length(reply.get()) < area.width() * area.height() * 4)
    return {};
  return QImage(xcb_get_image_data(reply.get()), area.width(), area.height(), area.width() * 4,
                QImage::Format_RGB32)
      .copy();
}

// A picture no other frame shows: its own colour, with a stripe where its number says.
QImage frame(int number, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(QColor::fromHsv((number * 37) % 360, 200, 100 + number * 5 % 150));
  QPainter painter(&image);
  painter.fillRect(QRect(number % size.width(), 0, 3, size.height()), Qt::white);
  return image;
}

// Holds the server for itself, through a connection of its own, so that it reads no other
// client's requests until released.
class ServerGrab {
 public:
  ServerGrab() : mConnection(xcb_connect(nullptr, nullptr)) {
    xcb_grab_server(mConnection);
    std::free(xcb_get_input_focus_reply(mConnection, xcb_get_input_focus(mConnection), nullptr));
  }
  ~ServerGrab() {
    xcb_ungrab_server(mConnection);
    xcb_flush(mConnection);
    xcb_disconnect(mConnection);
  }
  ServerGrab(const ServerGrab&) = delete;
  ServerGrab& operator=(const ServerGrab&) = delete;

 private:
  xcb_connection_t* mConnection;
};

// Rounds of sends through every segment, small ones and then ones that need larger segments,
// read back after each round; then a burst while the server reads nothing, more than the sender
// keeps segments for, each to a place of its own: a segment written again before the server
// read it would show a later frame in an earlier place. Nothing may wait for the server
// meanwhile, or the burst would never end.
TEST(X11ImageSenderTest, EveryFrameReachesItsPlaceWhateverTheServerHasRead) {
  for (const auto transfer :
       {X11ImageSender::Transfer::SharedMemoryWhereOffered, X11ImageSender::Transfer::Requests}) {
    const bool shared = transfer != X11ImageSender::Transfer::Requests;
    SCOPED_TRACE(shared ? "shared memory" : "requests");
    QWidget window;
    window.setFixedSize(480, 240);
    window.show();
    ASSERT_TRUE(test::pollEventLoop(
        [&] { return window.windowHandle() != nullptr && window.windowHandle()->isExposed(); }));
    // Qt's own painting of the window is done and sent before the sends.
    test::pollEventLoop([] { return false; }, std::chrono::milliseconds(50));
    auto sender = X11ImageSender::forWindow(window, QImage::Format_RGB32, transfer);
    ASSERT_NE(sender, nullptr);
    // Xvfb shares memory with local clients.
    EXPECT_EQ(sender->sharesMemory(), shared);
    const QRect whole(0, 0, 480, 240);
    QImage expected = serverPixels(window, whole);
    ASSERT_FALSE(expected.isNull());
    int number = 0;
    // Sends a new frame of size from a larger image's middle to place, and notes it.
    const auto sendFrame = [&](QPoint place, QSize size) {
      const QImage image = frame(number++, size + QSize(10, 4));
      const QRect area(QPoint(5, 2), size);
      if (!sender->send(image, area, place)) return false;
      QPainter(&expected).drawImage(place, image.copy(area));
      return true;
    };
    const auto shows = [&](const char* when) {
      const QImage shown = serverPixels(window, whole);
      for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
          if ((shown.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF)) {
            ADD_FAILURE() << when << ": pixel " << x << "," << y;
            return;
          }
        }
      }
    };
    const QSize cell(20, 10);
    const auto cellPlace = [&](int index) {
      return QPoint(index % 8 * cell.width(), index / 8 * cell.height());
    };
    for (int index = 0; index < 8; ++index) ASSERT_TRUE(sendFrame(cellPlace(index), cell));
    shows("after a round of cells");
    // Wider than the segments made so far.
    for (int index = 0; index < 8; ++index) {
      ASSERT_TRUE(sendFrame(QPoint(0, 130 + index * 12), QSize(480, 40)));
    }
    shows("after a round of wide strips");
    {
      // The cells are small: rows sent in requests pile up in the socket while the server is
      // held, and a full socket would wait.
      const ServerGrab grab;
      for (int index = 0; index < 24; ++index) ASSERT_TRUE(sendFrame(cellPlace(index), cell));
    }
    shows("after a burst the server read only later");
  }
}

}  // namespace
}  // namespace platform
