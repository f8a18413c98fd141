/*
 * Gives an item a Wayland surface of its own above a parent surface and feeds it pixels through
 * shared memory. make() sets up the surface and its role, makeBuffer() supplies buffers whose
 * image writes straight into memory the compositor reads, and commit() sends one of them with the
 * area that changed. Scale is pending state until commit(), so setScale() goes before it; a
 * buffer's release event comes back through the callback given to makeBuffer().
 */
#include "platform/desktop/wayland/WaylandSubsurface.h"

#include <wayland-client.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/desktop/panel/DesktopLog.h"
#include "platform/desktop/panel/DevicePixels.h"
#include "platform/desktop/panel/SharedMemoryBuffer.h"

namespace platform {

namespace {

class ShmBuffer : public ItemSubsurface::Surface::Buffer {
 public:
  explicit ShmBuffer(std::function<void()> released) : mReleased(std::move(released)) {}
  ~ShmBuffer() override {
    // The mapping goes after the buffer, with its member.
    if (buffer != nullptr) wl_buffer_destroy(buffer);
  }
  // The listener holds this object's address, so it must stay where it was allocated.
  ShmBuffer(const ShmBuffer&) = delete;
  ShmBuffer& operator=(const ShmBuffer&) = delete;

  static void onRelease(void* self, wl_buffer*) { static_cast<ShmBuffer*>(self)->mReleased(); }

  wl_buffer* buffer = nullptr;
  SharedMemoryBuffer memory;

 private:
  std::function<void()> mReleased;
};

void noSharedMemory(const char* step, int error) {
  DesktopLog::tookFallback(
      DesktopLog::Fallback::NoSharedMemory,
      QStringLiteral("an item's buffer could not be made in shared memory "
                     "(%1: %2): the item is not shown")
          .arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(error))));
}

}  // namespace

std::unique_ptr<WaylandSubsurface> WaylandSubsurface::make(const SubsurfaceGlobals& globals,
                                                           wl_surface* parent) {
  // Owned from the start, so an early return below destroys whatever was already created.
  std::unique_ptr<WaylandSubsurface> made(new WaylandSubsurface(globals));
  made->mSurface = wl_compositor_create_surface(globals.compositor());
  if (made->mSurface == nullptr) return nullptr;
  made->mSubsurface =
      wl_subcompositor_get_subsurface(globals.subcompositor(), made->mSurface, parent);
  if (made->mSubsurface == nullptr) return nullptr;
  // Its commits show at once, without waiting for the strip's.
  wl_subsurface_set_desync(made->mSubsurface);
  // Clicks and the wheel go through to the strip, which GDK knows.
  wl_region* none = wl_compositor_create_region(globals.compositor());
  // An empty region takes no input, whereas a null one would mean the whole surface.
  wl_surface_set_input_region(made->mSurface, none);
  wl_region_destroy(none);
  return made;
}

WaylandSubsurface::~WaylandSubsurface() {
  if (mSubsurface != nullptr) wl_subsurface_destroy(mSubsurface);
  if (mSurface != nullptr) wl_surface_destroy(mSurface);
}

std::unique_ptr<ItemSubsurface::Surface::Buffer> WaylandSubsurface::makeBuffer(
    QSize pixels, std::function<void()> released) {
  // Four bytes a pixel: 60x44 pixels give a stride of 240 and 10560 bytes in all.
  const int stride = pixels.width() * 4;
  auto buffer = std::make_unique<ShmBuffer>(std::move(released));
  const std::size_t bytes = std::size_t(stride) * std::size_t(pixels.height());
  SharedMemoryBuffer::Failure failure;
  buffer->memory = SharedMemoryBuffer::make("lyrabar-item", bytes, &failure);
  if (buffer->memory.empty()) {
    noSharedMemory(failure.step, failure.error);
    return nullptr;
  }
  wl_shm_pool* pool = wl_shm_create_pool(mGlobals.shm(), buffer->memory.fd(), int(bytes));
  buffer->buffer = wl_shm_pool_create_buffer(pool, 0, pixels.width(), pixels.height(), stride,
                                             WL_SHM_FORMAT_ARGB8888);
  // The buffer keeps the pool's memory alive on the compositor's side, so the pool can go at once.
  wl_shm_pool_destroy(pool);
  // The request went with a copy of the descriptor; the mapping is all the buffer needs now.
  buffer->memory.closeFd();
  if (buffer->buffer == nullptr) return nullptr;
  // Static because libwayland keeps the pointer to the listener, not a copy.
  static const wl_buffer_listener listener = {.release = &ShmBuffer::onRelease};
  wl_buffer_add_listener(buffer->buffer, &listener, buffer.get());
  // The image borrows the mapping without copying, so it is usable only while this buffer lives.
  buffer->image = QImage(static_cast<uchar*>(buffer->memory.data()), pixels.width(),
                         pixels.height(), stride, ItemSubsurface::kFormat);
  return buffer;
}

void WaylandSubsurface::setScale(int ratio) {
  wl_surface_set_buffer_scale(mSurface, ratio);
}

void WaylandSubsurface::setPosition(QPoint origin) {
  // Position belongs to the parent's state: a move shows once the parent surface is next
  // committed, even though this one is desynchronised.
  wl_subsurface_set_position(mSubsurface, origin.x(), origin.y());
}

void WaylandSubsurface::commit(Buffer& buffer, QRect changed, int ratio) {
  wl_surface_attach(mSurface, static_cast<ShmBuffer&>(buffer).buffer, 0, 0);
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(mSurface)) >=
      WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(mSurface, changed.x(), changed.y(), changed.width(), changed.height());
  } else {
    // Older surfaces take damage in points: at ratio 2, pixels 3 to 6 lie in points 1 to 3.
    const QRect points = DevicePixels::pointsHolding(changed, ratio);
    wl_surface_damage(mSurface, points.x(), points.y(), points.width(), points.height());
  }
  wl_surface_commit(mSurface);
}

}  // namespace platform
