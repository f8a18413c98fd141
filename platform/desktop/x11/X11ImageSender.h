#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>

class QWidget;
struct xcb_connection_t;

namespace platform {

// Sends whole rows of an image straight to an X11 window with the core PutImage request. For a
// small area redrawn thirty times a second that is one request and no reply: no shared-memory
// segment whose completion comes back as an event to wake the process, and no copy through a
// server-side pixmap. Absent where the window is not on X11, or its pixels are not laid out as
// the image's are.
class X11ImageSender {
 public:
  static std::unique_ptr<X11ImageSender> forWindow(QWidget& window, QImage::Format format);
  ~X11ImageSender();
  X11ImageSender(const X11ImageSender&) = delete;
  X11ImageSender& operator=(const X11ImageSender&) = delete;

  // Whether it still serves this window and image format.
  bool serves(const QWidget& window, QImage::Format format) const;
  // Sends count rows of image from row top on, every column, with their first pixel at position
  // in the window; all in device pixels, as the window's are. False, sending nothing, where they
  // do not fit one request.
  bool send(const QImage& image, int top, int count, QPoint position);
  // The same for the pixels of area alone, in one request, so that the server shows them all
  // at once.
  bool send(const QImage& image, const QRect& area, QPoint position);

 private:
  X11ImageSender(xcb_connection_t* connection, std::uint32_t window, QImage::Format format,
                 std::uint8_t depth);

  xcb_connection_t* mConnection;
  std::uint32_t mWindow;
  QImage::Format mFormat;
  std::uint8_t mDepth;
  std::uint32_t mGc = 0;
  std::uint64_t mLongestRequest = 0;  // bytes
  std::vector<std::uint32_t> mRows;   // the rows of an area narrower than its image
};

}  // namespace platform
