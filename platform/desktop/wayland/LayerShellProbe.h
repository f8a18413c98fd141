#pragma once

#include "platform/desktop/DesktopChoice.h"

namespace platform {

// Asks the compositor WAYLAND_DISPLAY names, on a connection of its own that it closes again,
// whether it lists zwlr_layer_shell_v1 among its globals. Unlike the layer-shell library's own
// check, it says nothing on stderr, and it tells a compositor without the protocol apart from
// a socket where nothing answers.
class LayerShellProbe {
 public:
  static CompositorAnswer ask();
};

}  // namespace platform
