#include "platform/desktop/wayland/WaylandDesktop.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "platform/desktop/wayland/LayerShellPanel.h"
#include "platform/desktop/wayland/MessageDialogAlertPanel.h"

namespace platform {

namespace {

bool openGtk() {
  // Only the compositor's display will do: GDK would otherwise fall back to X11.
  gdk_set_allowed_backends("wayland");
  return gtk_init_check(nullptr, nullptr) != FALSE;
}

}  // namespace

bool WaylandDesktop::connect() {
  if (!openGtk()) {
    std::fprintf(stderr, "lyrabar: the Wayland compositor at WAYLAND_DISPLAY cannot be reached\n");
    return false;
  }
  // Qt paints the items offscreen; GTK puts them on screen.
  if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) mPlatformBefore = qgetenv("QT_QPA_PLATFORM");
  qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}

void WaylandDesktop::applicationStarted() {
  // Players the program starts inherit its environment and must find their own desktop.
  if (mPlatformBefore) {
    qputenv("QT_QPA_PLATFORM", *mPlatformBefore);
  } else {
    qunsetenv("QT_QPA_PLATFORM");
  }
}

std::unique_ptr<DesktopPanel> WaylandDesktop::makePanel(StatusBar& bar, RunLoop& runLoop) {
  return std::make_unique<LayerShellPanel>(bar, runLoop);
}

std::unique_ptr<AlertPanel> WaylandDesktop::makeAlertPanel() {
  return std::make_unique<MessageDialogAlertPanel>();
}

}  // namespace platform
