#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>

class QWidget;
struct xcb_connection_t;

namespace platform {

// Sends rows of an image straight to an X11 window. Where the server shares memory with this
// process (a local connection, MIT-SHM 1.2), the rows go through one of a few shared segments in
// turn and the request carries none of them; else they go in the core PutImage request. Either
// way a step is one request, and no event comes back to wake the process. A segment is written
// again only once the server is known to have read it, from one reply asked for each round of
// the segments; until that reply has come, rows go in requests, and nothing waits for the
// server. Absent where the window is not on X11, or its pixels are not laid out as the image's
// are.
class X11ImageSender {
 public:
  enum class Transfer { SharedMemoryWhereOffered, Requests };

  static std::unique_ptr<X11ImageSender> forWindow(
      QWidget& window, QImage::Format format,
      Transfer transfer = Transfer::SharedMemoryWhereOffered);
  ~X11ImageSender();
  X11ImageSender(const X11ImageSender&) = delete;
  X11ImageSender& operator=(const X11ImageSender&) = delete;

  // Whether it still serves this window and image format.
  bool serves(const QWidget& window, QImage::Format format) const;
  // Whether the rows go through shared memory.
  bool sharesMemory() const { return mSharedMemory; }
  // Sends count rows of image from row top on, every column, with their first pixel at position
  // in the window; all in device pixels, as the window's are. False, sending nothing, where they
  // do not fit one request.
  bool send(const QImage& image, int top, int count, QPoint position);
  // The same for the pixels of area alone, in one request, so that the server shows them all
  // at once.
  bool send(const QImage& image, const QRect& area, QPoint position);

 private:
  struct Segment;

  X11ImageSender(xcb_connection_t* connection, std::uint32_t window, QImage::Format format,
                 std::uint8_t depth);
  void shareMemory();
  bool sendShared(const QImage& image, const QRect& area, QPoint position);
  bool sendRequest(const QImage& image, const QRect& area, QPoint position);
  // Whether the next segment in turn may be written: the server has read what it held.
  bool roundRead();
  bool attach(Segment& segment, std::size_t bytes);
  void detach(Segment& segment);

  xcb_connection_t* mConnection;
  std::uint32_t mWindow;
  QImage::Format mFormat;
  std::uint8_t mDepth;
  std::uint32_t mGc = 0;
  std::uint64_t mLongestRequest = 0;  // bytes
  std::vector<std::uint32_t> mRows;   // the rows of an area narrower than its image

  bool mSharedMemory = false;
  std::vector<Segment> mSegments;
  std::size_t mNext = 0;
  // The reply that shows the server has read every segment's last rows, asked for after the
  // last segment of a round was sent.
  std::optional<unsigned int> mRoundRead;
};

}  // namespace platform
