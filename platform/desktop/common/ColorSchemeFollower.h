#pragma once

#include <QDBusConnection>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/desktop/common/PortalColorScheme.h"

namespace platform {

class StatusBar;

// Keeps the strip in the desktop's light or dark scheme: the portal's preference where it states
// one, otherwise the desktop's own (its toolkit settings), read again whenever the desktop says
// they changed. Each new scheme becomes the bar's appearance and is handed to the desktop, so
// that its menus and dialogs agree with the strip. The first decision is made at construction,
// from the desktop's settings alone, so the strip never waits for the bus.
class ColorSchemeFollower {
 public:
  struct DesktopColors {
    // The desktop's own choice, without the portal: true for dark.
    std::function<bool()> prefersDark;
    // Makes the desktop's menus and dialogs follow the scheme.
    std::function<void(bool dark)> apply;
  };

  ColorSchemeFollower(StatusBar& bar, DesktopColors desktop);

  void connect(QDBusConnection connection) { mPortal.connect(std::move(connection)); }
  // The desktop's own settings changed.
  void desktopChanged() { decide(); }
  bool isDark() const { return mDark.value_or(false); }

  // A GTK theme name that names a dark theme or variant ("Adwaita-dark", "Adwaita:dark").
  static bool isDarkThemeName(std::string_view name);

 private:
  void decide();

  StatusBar& mBar;
  DesktopColors mDesktop;
  std::optional<bool> mPortalSays;
  std::optional<bool> mDark;
  PortalColorScheme mPortal;
};

}  // namespace platform
