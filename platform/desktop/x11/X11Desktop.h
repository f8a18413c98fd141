#pragma once

#include <memory>

#include <xcb/xcb.h>

#include <QPalette>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/QtPlatformChoice.h"

namespace platform {

class XSettingsWatcher;

// The X11 desktop: Qt on xcb, the strip as a dock window with a strut, Qt's menus and message
// boxes. Its own connection to the display, made before Qt's, tells an unreachable display apart
// in words of its own, where Qt would abort.
class X11Desktop : public Desktop {
 public:
  X11Desktop();
  ~X11Desktop() override;

  bool connect() override;
  void applicationStarted() override;
  std::unique_ptr<DesktopPanel> makePanel(StatusBar& bar, RunLoop& runLoop) override;
  std::unique_ptr<AlertPanel> makeAlertPanel() override;
  // The theme the settings daemon names (XSETTINGS Net/ThemeName), else Qt's palette.
  bool prefersDarkColors() override;
  // The application's palette, so its menus and message boxes, in Fusion's style; always as
  // asked.
  bool applyColorScheme(bool dark) override;
  // The settings daemon's changes, as XSettingsWatcher tells them.
  void watchColorScheme(std::function<void()> changed) override;

 private:
  // Held until Qt has its own: a bare X server resets when its last client leaves, and would
  // refuse Qt while it does.
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> mProbe;
  QtPlatformChoice mPlatform;
  // Qt's palette for this desktop, as it was before the program set one.
  QPalette mDesktopPalette;
  std::unique_ptr<XSettingsWatcher> mSettingsWatcher;
};

}  // namespace platform
