/*
 * Binds the subsurface compositor and shared memory through a registry of its own on GDK's
 * connection. bind() lists the globals on a PrivateQueue, onGlobal picks out the two during the
 * round trip, and the proxies then move to the default queue. The caller gets either a complete
 * object or null.
 */
#include "platform/desktop/wayland/SubsurfaceGlobals.h"

#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <cstring>

#include "platform/desktop/wayland/PrivateQueue.h"

namespace platform {

namespace {
// Nothing to do, but the entry must be there: libwayland aborts on an event whose listener
// function is null.
void onGlobalRemoved(void*, wl_registry*, unsigned) {}
}  // namespace

std::unique_ptr<SubsurfaceGlobals> SubsurfaceGlobals::bind(GdkDisplay* display) {
  if (display == nullptr || !GDK_IS_WAYLAND_DISPLAY(display)) return nullptr;
  wl_display* connection = gdk_wayland_display_get_wl_display(display);
  wl_compositor* compositor = gdk_wayland_display_get_wl_compositor(display);
  if (connection == nullptr || compositor == nullptr) return nullptr;
  std::unique_ptr<SubsurfaceGlobals> globals(new SubsurfaceGlobals);
  globals->mCompositor = compositor;
  // The globals are listed on a queue of our own, so that waiting for them dispatches none of
  // GDK's events.
  bool done = false;
  {
    PrivateQueue queue(connection);
    globals->mRegistry = wl_display_get_registry(queue.wrapper());
    // Static because libwayland keeps the pointer and does not copy the listener.
    static const wl_registry_listener listener = {.global = &onGlobal,
                                                  .global_remove = &onGlobalRemoved};
    wl_registry_add_listener(globals->mRegistry, &listener, globals.get());
    // One round trip is enough: the registry was requested before it, so the globals are
    // announced, and bound in onGlobal, before it returns.
    done = queue.roundTrip();
    // From now on GDK's queue carries their events.
    for (void* proxy :
         {static_cast<void*>(globals->mRegistry), static_cast<void*>(globals->mSubcompositor),
          static_cast<void*>(globals->mShm)}) {
      // Null means the default queue. This is done even after a failed round trip, because the
      // private queue is destroyed at the end of this block.
      if (proxy != nullptr) wl_proxy_set_queue(static_cast<wl_proxy*>(proxy), nullptr);
    }
  }
  // On failure the destructor releases whatever was bound.
  if (!done || globals->mSubcompositor == nullptr || globals->mShm == nullptr) return nullptr;
  return globals;
}

SubsurfaceGlobals::~SubsurfaceGlobals() {
  if (mShm != nullptr) wl_shm_destroy(mShm);
  if (mSubcompositor != nullptr) wl_subcompositor_destroy(mSubcompositor);
  if (mRegistry != nullptr) wl_registry_destroy(mRegistry);
}

void SubsurfaceGlobals::onGlobal(void* data, wl_registry* registry, unsigned name,
                                 const char* interface, unsigned) {
  auto* self = static_cast<SubsurfaceGlobals*>(data);
  // The first global of each kind is kept. The registry stays alive, so later announcements arrive
  // here too and must not replace a proxy in use.
  if (self->mSubcompositor == nullptr &&
      std::strcmp(interface, wl_subcompositor_interface.name) == 0) {
    self->mSubcompositor = static_cast<wl_subcompositor*>(
        wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
  } else if (self->mShm == nullptr && std::strcmp(interface, wl_shm_interface.name) == 0) {
    self->mShm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  }
}

}  // namespace platform
