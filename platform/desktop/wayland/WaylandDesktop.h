#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/QtPlatformChoice.h"

namespace platform {

// The Wayland desktop: GTK 3 on the compositor, the strip as a layer surface, GTK's menus and
// message dialogs. Qt runs on its offscreen platform in the same loop and only paints the items.
class WaylandDesktop : public Desktop {
 public:
  WaylandDesktop() = default;
  ~WaylandDesktop() override;

  bool connect() override;
  void applicationStarted() override;
  std::unique_ptr<DesktopPanel> makePanel(StatusBar& bar, RunLoop& runLoop) override;
  std::unique_ptr<AlertPanel> makeAlertPanel() override;
  // GTK_THEME when set, else GTK's settings: a dark theme, or its dark variant preferred.
  bool prefersDarkColors() override;
  // GTK's dark variant is preferred or not. GTK_THEME outweighs the preference, and a dark
  // theme has no light variant: the scheme GTK then draws in is returned.
  bool applyColorScheme(bool dark) override;
  void watchColorScheme(std::function<void()> changed) override;
  // From GTK, when its theme or preferred variant changed.
  void colorSettingChanged();

 private:
  QtPlatformChoice mPlatform;
  // The dark variant as the user's settings prefer it, before the program set it itself.
  std::optional<bool> mUserPrefersDark;
  bool mApplying = false;
  std::function<void()> mSchemeChanged;
};

}  // namespace platform
