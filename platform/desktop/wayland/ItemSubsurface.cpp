#include "platform/desktop/wayland/ItemSubsurface.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>

namespace platform {

namespace {
// One buffer shows while the next is written; a compositor slow to let go gets a third.
constexpr std::size_t kMostBuffers = 3;
}  // namespace

struct ItemSubsurface::Buffer {
  wl_buffer* buffer = nullptr;
  void* data = MAP_FAILED;
  std::size_t bytes = 0;
  QImage image;  // over data
  bool busy = false;

  ~Buffer() {
    if (buffer != nullptr) wl_buffer_destroy(buffer);
    if (data != MAP_FAILED) munmap(data, bytes);
  }
  static void onRelease(void* self, wl_buffer*) { static_cast<Buffer*>(self)->busy = false; }
};

ItemSubsurface::ItemSubsurface(const SubsurfaceGlobals& globals) : mGlobals(globals) {}

ItemSubsurface::~ItemSubsurface() {
  mBuffers.clear();
  if (mSubsurface != nullptr) wl_subsurface_destroy(mSubsurface);
  if (mSurface != nullptr) wl_surface_destroy(mSurface);
}

bool ItemSubsurface::fits(wl_surface* parent, QPoint origin, QSize size, int ratio) const {
  return mSurface != nullptr && parent == mParent && origin == mOrigin && ratio == mRatio &&
         mShown.size() == size * ratio;
}

void ItemSubsurface::attachTo(wl_surface* parent) {
  mBuffers.clear();
  if (mSubsurface != nullptr) wl_subsurface_destroy(mSubsurface);
  if (mSurface != nullptr) wl_surface_destroy(mSurface);
  mSubsurface = nullptr;
  mParent = parent;
  mSurface = wl_compositor_create_surface(mGlobals.compositor());
  if (mSurface == nullptr) return;
  mSubsurface = wl_subcompositor_get_subsurface(mGlobals.subcompositor(), mSurface, parent);
  // Its commits show at once, without waiting for the strip's.
  wl_subsurface_set_desync(mSubsurface);
  // Clicks and the wheel go through to the strip, which GDK knows.
  wl_region* none = wl_compositor_create_region(mGlobals.compositor());
  wl_surface_set_input_region(mSurface, none);
  wl_region_destroy(none);
  mOrigin = QPoint(0, 0);
  mRatio = 0;
  mWhole = true;
}

ItemSubsurface::Buffer* ItemSubsurface::freeBuffer() {
  for (const auto& buffer : mBuffers) {
    if (!buffer->busy) return buffer.get();
  }
  if (mBuffers.size() >= kMostBuffers) return nullptr;
  const int width = mShown.width();
  const int height = mShown.height();
  const int stride = width * 4;
  auto buffer = std::make_unique<Buffer>();
  buffer->bytes = std::size_t(stride) * std::size_t(height);
  const int fd = memfd_create("lyrabar-item", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, off_t(buffer->bytes)) == 0) {
    buffer->data = mmap(nullptr, buffer->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  }
  if (buffer->data != MAP_FAILED) {
    wl_shm_pool* pool = wl_shm_create_pool(mGlobals.shm(), fd, int(buffer->bytes));
    buffer->buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_ARGB8888);
    wl_shm_pool_destroy(pool);
  }
  close(fd);
  if (buffer->buffer == nullptr) return nullptr;
  static const wl_buffer_listener listener = {.release = &Buffer::onRelease};
  wl_buffer_add_listener(buffer->buffer, &listener, buffer.get());
  buffer->image = QImage(static_cast<uchar*>(buffer->data), width, height, stride, kFormat);
  mBuffers.push_back(std::move(buffer));
  return mBuffers.back().get();
}

void ItemSubsurface::show(wl_surface* parent, QPoint origin, const ItemCanvas& picture) {
  const QImage& painted = picture.image();
  if (parent == nullptr || painted.isNull() || painted.format() != kFormat) return;
  const int ratio = std::max(1, static_cast<int>(painted.devicePixelRatio()));
  if (parent != mParent || mSurface == nullptr) attachTo(parent);
  if (mSubsurface == nullptr) return;
  if (ratio != mRatio || mShown.size() != painted.size()) {
    mBuffers.clear();
    mShown = QImage(painted.size(), kFormat);
    if (mShown.isNull()) return;
    mShown.fill(Qt::transparent);
    mRatio = ratio;
    wl_surface_set_buffer_scale(mSurface, ratio);
    mWhole = true;
  }
  if (origin != mOrigin) {
    wl_subsurface_set_position(mSubsurface, origin.x(), origin.y());
    mOrigin = origin;
  }
  // Taken first: with none free, nothing is marked shown, and the next step sends it all.
  Buffer* buffer = freeBuffer();
  if (buffer == nullptr) return;
  QRect changed = picture.copyInto(mShown, QPoint(0, 0));
  if (mWhole) changed = mShown.rect();
  if (changed.isEmpty()) return;
  picture.copyInto(buffer->image, QPoint(0, 0));
  wl_surface_attach(mSurface, buffer->buffer, 0, 0);
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(mSurface)) >=
      WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(mSurface, changed.x(), changed.y(), changed.width(), changed.height());
  } else {
    const QPoint from(changed.left() / ratio, changed.top() / ratio);
    const QPoint to(changed.right() / ratio, changed.bottom() / ratio);
    wl_surface_damage(mSurface, from.x(), from.y(), to.x() - from.x() + 1, to.y() - from.y() + 1);
  }
  wl_surface_commit(mSurface);
  buffer->busy = true;
  mWhole = false;
}

}  // namespace platform
