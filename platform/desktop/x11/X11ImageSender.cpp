#include "platform/desktop/x11/X11ImageSender.h"

#include <sys/socket.h>
#include <unistd.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <QGuiApplication>
#include <QSysInfo>
#include <QWidget>

#include "platform/desktop/panel/SharedMemoryBuffer.h"

namespace platform {

namespace {

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

// Enough segments that the reply showing a round has been read comes seldom, against one wake-up
// a step.
constexpr std::size_t kSegments = 8;
// Segments grow in steps of this many bytes, so that an area a few rows taller makes none anew.
constexpr std::size_t kSegmentStep = 64 * 1024;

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

struct X11ImageSender::Segment {
  std::uint32_t id = 0;  // the server's name for it; 0 when there is none
  SharedMemoryBuffer memory;
};

std::unique_ptr<X11ImageSender> X11ImageSender::forWindow(QWidget& window, QImage::Format format,
                                                          Transfer transfer) {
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
  std::unique_ptr<X11ImageSender> sender(
      new X11ImageSender(connection, id, format, geometry->depth));
  if (transfer == Transfer::SharedMemoryWhereOffered) sender->shareMemory();
  return sender;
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
  if (mRoundRead) xcb_discard_reply(mConnection, *mRoundRead);
  for (Segment& segment : mSegments) detach(segment);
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
  if (mSharedMemory && sendShared(image, area, position)) return true;
  return sendRequest(image, area, position);
}

void X11ImageSender::shareMemory() {
  const xcb_query_extension_reply_t* extension = xcb_get_extension_data(mConnection, &xcb_shm_id);
  if (extension == nullptr || !extension->present) return;
  // Segments go to the server as file descriptors, which only a local socket carries; sending
  // one over another would end the connection.
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(xcb_get_file_descriptor(mConnection), reinterpret_cast<sockaddr*>(&address),
                  &length) != 0 ||
      address.ss_family != AF_UNIX) {
    return;
  }
  ReplyPointer<xcb_shm_query_version_reply_t> version(
      xcb_shm_query_version_reply(mConnection, xcb_shm_query_version(mConnection), nullptr),
      &std::free);
  if (!version || version->major_version < 1 ||
      (version->major_version == 1 && version->minor_version < 2)) {
    return;
  }
  mSegments.resize(kSegments);
  mSharedMemory = true;
}

bool X11ImageSender::sendShared(const QImage& image, const QRect& area, QPoint position) {
  // A server that has not yet read the last round gets these rows in a request meanwhile: it
  // is not waited for.
  if (!roundRead()) return false;
  const std::size_t rowBytes = std::size_t(area.width()) * 4;
  const std::size_t bytes = rowBytes * std::size_t(area.height());
  Segment& segment = mSegments[mNext];
  if (segment.memory.size() < bytes && !attach(segment, bytes)) {
    // A server that would not take a segment will not take the next one either.
    if (mRoundRead) xcb_discard_reply(mConnection, *mRoundRead);
    mRoundRead.reset();
    for (Segment& each : mSegments) detach(each);
    mSharedMemory = false;
    return false;
  }
  auto* rows = static_cast<std::uint8_t*>(segment.memory.data());
  for (int y = 0; y < area.height(); ++y) {
    std::memcpy(rows + std::size_t(y) * rowBytes,
                image.constScanLine(area.top() + y) + area.left() * 4, rowBytes);
  }
  const auto width = static_cast<std::uint16_t>(area.width());
  const auto height = static_cast<std::uint16_t>(area.height());
  xcb_shm_put_image(mConnection, mWindow, mGc, width, height, 0, 0, width, height,
                    static_cast<std::int16_t>(position.x()),
                    static_cast<std::int16_t>(position.y()), mDepth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
                    segment.id, 0);
  if (mNext + 1 == mSegments.size()) {
    // Answered only once the server has read every segment of this round.
    mRoundRead = xcb_get_input_focus(mConnection).sequence;
  }
  mNext = (mNext + 1) % mSegments.size();
  xcb_flush(mConnection);
  return true;
}

bool X11ImageSender::roundRead() {
  if (mNext != 0 || !mRoundRead) return true;
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  if (xcb_poll_for_reply(mConnection, *mRoundRead, &reply, &error) == 0) return false;
  std::free(reply);
  std::free(error);
  mRoundRead.reset();
  return true;
}

bool X11ImageSender::attach(Segment& segment, std::size_t bytes) {
  detach(segment);
  const std::size_t size = (bytes + kSegmentStep - 1) / kSegmentStep * kSegmentStep;
  SharedMemoryBuffer memory = SharedMemoryBuffer::make("lyrabar-rows", size);
  if (memory.empty()) return false;
  const std::uint32_t id = xcb_generate_id(mConnection);
  // The library closes the descriptor once it has gone; the mapping keeps the memory.
  const xcb_void_cookie_t attached = xcb_shm_attach_fd_checked(mConnection, id, memory.takeFd(), 1);
  ReplyPointer<xcb_generic_error_t> error(xcb_request_check(mConnection, attached), &std::free);
  if (error) return false;
  segment = Segment{id, std::move(memory)};
  return true;
}

void X11ImageSender::detach(Segment& segment) {
  // The server reads earlier requests' rows from its own mapping before it detaches.
  if (segment.id != 0) xcb_shm_detach(mConnection, segment.id);
  segment = Segment{};
}

bool X11ImageSender::sendRequest(const QImage& image, const QRect& area, QPoint position) {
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
