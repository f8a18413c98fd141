#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QPoint>
#include <QSize>

#include "platform/desktop/common/ItemCanvas.h"
#include "platform/desktop/wayland/SubsurfaceGlobals.h"

struct wl_surface;
struct wl_subsurface;

namespace platform {

// One status item shown on a Wayland subsurface of its own over the strip's surface, so that a
// step of the view costs one commit of the item's pixels and nothing of GTK's drawing or of
// the strip's buffer. The subsurface runs unsynchronised from the strip, takes no input (clicks
// reach the strip beneath) and keeps its shared-memory buffers, two as a rule, while the size
// and ratio hold; each is written only where it differs from the picture, and damage covers
// only what changed since the last commit. The picture is painted by the caller, so that one
// painting serves every strip that shows the item. Whole ratios only.
class ItemSubsurface {
 public:
  explicit ItemSubsurface(const SubsurfaceGlobals& globals);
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
  struct Buffer;
  void attachTo(wl_surface* parent);
  Buffer* freeBuffer();

  const SubsurfaceGlobals& mGlobals;
  QImage mShown;  // what the last commit showed
  wl_surface* mParent = nullptr;
  wl_surface* mSurface = nullptr;
  wl_subsurface* mSubsurface = nullptr;
  QPoint mOrigin;
  int mRatio = 0;
  bool mWhole = true;  // the next commit sends every pixel
  std::vector<std::unique_ptr<Buffer>> mBuffers;
};

}  // namespace platform
