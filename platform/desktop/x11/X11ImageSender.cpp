#include "platform/desktop/x11/X11ImageSender.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

#include <QGuiApplication>
#include <QSysInfo>
#include <QWidget>

namespace platform {

namespace {

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_connection_t* x11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// The visual's colour masks and the server's pixel layout for depth: 32 bits a pixel, rows
// padded to 32 bits, in this machine's byte order, 8 bits each of red, green and blue.
bool laidOutAsImage(xcb_connection_t* connection, xcb_visualid_t visual, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const std::uint8_t order = QSysInfo::ByteOrder == QSysInfo::LittleEndian
                                 ? XCB_IMAGE_ORDER_LSB_FIRST
                                 : XCB_IMAGE_ORDER_MSB_FIRST;
  if (setup->image_byte_order != order) return false;
  bool format = false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0; xcb_format_next(&it)) {
    if (it.data->depth == depth) {
      format = it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
    }
  }
  if (!format) return false;
  for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0; xcb_screen_next(&screen)) {
    for (auto d = xcb_screen_allowed_depths_iterator(screen.data); d.rem > 0; xcb_depth_next(&d)) {
      if (d.data->depth != depth) continue;
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem > 0; xcb_visualtype_next(&v)) {
        if (v.data->visual_id != visual) continue;
        return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
               v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
      }
    }
  }
  return false;
}

}  // namespace

std::unique_ptr<X11ImageSender> X11ImageSender::forWindow(QWidget& window, QImage::Format format) {
  xcb_connection_t* connection = x11Connection();
  if (connection == nullptr) return nullptr;
  const auto id = static_cast<xcb_window_t>(window.winId());
  ReplyPointer<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
  ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id),
                                      nullptr),
      &std::free);
  if (!geometry || !attributes) return nullptr;
  // Opaque pixels in the image's 32 bits: the server ignores the top byte at depth 24, and
  // reads it as premultiplied alpha at depth 32.
  const bool depthFits =
      (geometry->depth == 24 &&
       (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied)) ||
      (geometry->depth == 32 && format == QImage::Format_ARGB32_Premultiplied);
  if (!depthFits || !laidOutAsImage(connection, attributes->visual, geometry->depth)) {
    return nullptr;
  }
  return std::unique_ptr<X11ImageSender>(
      new X11ImageSender(connection, id, format, geometry->depth));
}

X11ImageSender::X11ImageSender(xcb_connection_t* connection, std::uint32_t window,
                               QImage::Format format, std::uint8_t depth)
    : mConnection(connection), mWindow(window), mFormat(format), mDepth(depth) {
  mGc = xcb_generate_id(connection);
  xcb_create_gc(connection, mGc, window, 0, nullptr);
  // In four-byte units; the request's own fields take some of it.
  mLongestRequest = std::uint64_t(xcb_get_maximum_request_length(connection)) * 4;
}

X11ImageSender::~X11ImageSender() {
  xcb_free_gc(mConnection, mGc);
  xcb_flush(mConnection);
}

bool X11ImageSender::serves(const QWidget& window, QImage::Format format) const {
  return static_cast<std::uint32_t>(window.internalWinId()) == mWindow && format == mFormat;
}

bool X11ImageSender::send(const QImage& image, int top, int count, QPoint position) {
  return send(image, QRect(0, top, image.width(), count), position);
}

bool X11ImageSender::send(const QImage& image, const QRect& area, QPoint position) {
  if (image.format() != mFormat || area.isEmpty() || !image.rect().contains(area) ||
      image.bytesPerLine() != image.width() * 4) {
    return false;
  }
  const std::uint64_t bytes = std::uint64_t(area.width()) * std::uint64_t(area.height()) * 4;
  if (bytes + 64 > mLongestRequest) return false;
  const std::uint8_t* data = image.constScanLine(area.top());
  if (area.width() != image.width()) {
    // The request takes whole rows of the area, one after the other.
    mRows.resize(std::size_t(area.width()) * std::size_t(area.height()));
    for (int y = 0; y < area.height(); ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(area.top() + y));
      std::copy_n(row + area.left(), area.width(),
                  &mRows[std::size_t(y) * std::size_t(area.width())]);
    }
    data = reinterpret_cast<const std::uint8_t*>(mRows.data());
  }
  xcb_put_image(mConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, mWindow, mGc,
                static_cast<std::uint16_t>(area.width()), static_cast<std::uint16_t>(area.height()),
                static_cast<std::int16_t>(position.x()), static_cast<std::int16_t>(position.y()), 0,
                mDepth, static_cast<std::uint32_t>(bytes), data);
  xcb_flush(mConnection);
  return true;
}

}  // namespace platform
