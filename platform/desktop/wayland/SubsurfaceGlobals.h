#pragma once

#include <memory>

typedef struct _GdkDisplay GdkDisplay;
struct wl_compositor;
struct wl_registry;
struct wl_shm;
struct wl_subcompositor;

namespace platform {

// What the strip's item subsurfaces need from the compositor beyond GDK's own objects: the
// subsurface compositor and shared memory, bound on GDK's connection, so that GDK dispatches
// their events (and those of what is made from them) with its own. Nothing on a display that
// is not a Wayland one or offers neither.
class SubsurfaceGlobals {
 public:
  static std::unique_ptr<SubsurfaceGlobals> bind(GdkDisplay* display);
  ~SubsurfaceGlobals();
  SubsurfaceGlobals(const SubsurfaceGlobals&) = delete;
  SubsurfaceGlobals& operator=(const SubsurfaceGlobals&) = delete;

  wl_compositor* compositor() const { return mCompositor; }
  wl_subcompositor* subcompositor() const { return mSubcompositor; }
  wl_shm* shm() const { return mShm; }

 private:
  SubsurfaceGlobals() = default;
  static void onGlobal(void* globals, wl_registry* registry, unsigned name, const char* interface,
                       unsigned version);

  wl_compositor* mCompositor = nullptr;  // GDK's
  wl_registry* mRegistry = nullptr;
  wl_subcompositor* mSubcompositor = nullptr;
  wl_shm* mShm = nullptr;
};

}  // namespace platform
