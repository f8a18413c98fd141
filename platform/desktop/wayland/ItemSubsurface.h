#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "platform/desktop/panel/ItemCanvas.h"

struct wl_surface;

namespace platform {

// One status item shown on a Wayland subsurface of its own over the strip's surface, so that a
// step of the view costs one commit of the item's pixels and nothing of GTK's drawing or of
// the strip's buffer. The subsurface runs unsynchronised from the strip, takes no input (clicks
// reach the strip beneath) and keeps its shared-memory buffers, two as a rule, while the size
// and ratio hold; a buffer the compositor still reads is never written, each is written only
// where it differs from the picture, and damage covers only what changed since the last commit.
// With no buffer free the step is dropped; the next sends what changed since the last commit.
// The picture is painted by the caller, so that one painting serves every strip that shows the
// item. Whole ratios only.
class ItemSubsurface {
 public:
  // The compositor's side of the subsurface: WaylandSubsurface on a desktop, a recording in
  // tests.
  class Surface {
   public:
    // A buffer in shared memory, its pixels in kFormat.
    class Buffer {
     public:
      virtual ~Buffer() = default;
      QImage image;
    };
    virtual ~Surface() = default;
    // A buffer of pixels, or none; released is called each time the compositor lets go of it.
    virtual std::unique_ptr<Buffer> makeBuffer(QSize pixels, std::function<void()> released) = 0;
    virtual void setScale(int ratio) = 0;
    // Points of the parent; takes effect with the parent's next commit.
    virtual void setPosition(QPoint origin) = 0;
    // Shows buffer, changed (its pixels) being all that differs from what showed before.
    virtual void commit(Buffer& buffer, QRect changed, int ratio) = 0;
  };
  // A subsurface over parent, or none.
  using MakeSurface = std::function<std::unique_ptr<Surface>(wl_surface* parent)>;

  explicit ItemSubsurface(MakeSurface makeSurface);
  ~ItemSubsurface();
  ItemSubsurface(const ItemSubsurface&) = delete;
  ItemSubsurface& operator=(const ItemSubsurface&) = delete;

  // Whether the picture stands over parent at origin (points of parent), of size points at
  // ratio, as show() last put it.
  bool fits(wl_surface* parent, QPoint origin, QSize size, int ratio) const;
  // Shows picture (painted in kFormat) over parent at origin; commits only when a pixel
  // changed. A new position takes effect with the parent's next commit.
  void show(wl_surface* parent, QPoint origin, const ItemCanvas& picture);

  // The pixel format pictures are painted in: wl_shm's ARGB8888, premultiplied in native-endian
  // words.
  static constexpr QImage::Format kFormat = QImage::Format_ARGB32_Premultiplied;

 private:
  struct Held {
    std::unique_ptr<Surface::Buffer> buffer;
    bool busy = false;  // the compositor may read it
  };
  void attachTo(wl_surface* parent);
  Held* freeBuffer();

  MakeSurface mMakeSurface;
  QImage mShown;  // what the last commit showed
  wl_surface* mParent = nullptr;
  QPoint mOrigin;
  int mRatio = 0;
  bool mWhole = true;  // the next commit sends every pixel
  // The buffers go before the surface they were shown on.
  std::unique_ptr<Surface> mSurface;
  std::vector<std::unique_ptr<Held>> mBuffers;
};

}  // namespace platform
