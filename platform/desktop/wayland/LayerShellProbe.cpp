/*
 * Opens a brief connection to the compositor and looks for the layer-shell protocol in its list of
 * globals. The listener writes to a local flag in ask(), which is read only once the round trip
 * has delivered the list.
 */
#include "platform/desktop/wayland/LayerShellProbe.h"

#include <wayland-client.h>

#include <cstring>
#include <memory>

namespace platform {

namespace {

void onGlobal(void* offered, wl_registry*, unsigned, const char* interface, unsigned) {
  if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) *static_cast<bool*>(offered) = true;
}

// Needed though it does nothing: libwayland aborts when an event arrives for a null listener
// entry.
void onGlobalRemoved(void*, wl_registry*, unsigned) {}

}  // namespace

CompositorAnswer LayerShellProbe::ask() {
  const std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> connection(
      wl_display_connect(nullptr), &wl_display_disconnect);
  if (!connection) return CompositorAnswer::Silent;
  bool offered = false;
  // Declared after the connection so that it is destroyed before it, as a proxy must not outlive
  // its display.
  const std::unique_ptr<wl_registry, decltype(&wl_registry_destroy)> registry(
      wl_display_get_registry(connection.get()), &wl_registry_destroy);
  static const wl_registry_listener listener = {.global = &onGlobal,
                                                .global_remove = &onGlobalRemoved};
  wl_registry_add_listener(registry.get(), &listener, &offered);
  // One round trip: the compositor lists every global before it answers the sync.
  if (wl_display_roundtrip(connection.get()) < 0) return CompositorAnswer::Silent;
  return offered ? CompositorAnswer::WithLayerShell : CompositorAnswer::WithoutLayerShell;
}

}  // namespace platform
