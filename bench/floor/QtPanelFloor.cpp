// What any Qt program pays to do what a scroll step must: a window across the top of the screen,
// woken thirty times a second by a timer re-armed at each firing, and optionally a block of rows
// the size of the status item's text sent to it each time, straight to the X server. Built and
// run by ../measure_desktop.sh, beside Lyrabar on the same server, as the floor its figures stand
// on.
//   QtPanelFloor timer|send
#include <xcb/xcb.h>

#include <cstring>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const bool send = argc > 1 && std::strcmp(argv[1], "send") == 0;
  QWidget window(nullptr, Qt::FramelessWindowHint);
  window.setWindowTitle(QStringLiteral("QtPanelFloor"));
  window.setGeometry(0, 0, 1024, 22);
  window.show();

  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  xcb_gcontext_t gc = 0;
  // Seventeen rows of 500 pixels: what a step of a 500-point item sends.
  QImage rows(500, 17, QImage::Format_RGB32);
  int step = 0;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (send && connection != nullptr) {
      if (gc == 0) {
        gc = xcb_generate_id(connection);
        xcb_create_gc(connection, gc, xcb_window_t(window.winId()), 0, nullptr);
      }
      rows.fill(QColor(++step % 256, 100, 100));
      xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window.winId()), gc, 500,
                    17, 524, 3, 0, 24, std::uint32_t(rows.sizeInBytes()), rows.constBits());
      xcb_flush(connection);
    }
    timer.start(33);
  });
  timer.start(33);
  return application.exec();
}
