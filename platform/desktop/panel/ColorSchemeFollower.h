#pragma once

#include <QDBusConnection>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/desktop/panel/PortalColorScheme.h"

namespace platform {

class StatusBar;

// Keeps the strip in the desktop's light or dark scheme: the portal's preference where it states
// one, otherwise the desktop's own (its toolkit settings), read again whenever the desktop says
// they changed. Each scheme is handed to the desktop for its menus and dialogs, and the scheme
// they then show becomes the bar's appearance, so that strip and menus always agree (a toolkit
// theme forced on the desktop can outweigh the portal). The first decision is made at
// construction, from the desktop's settings alone, so the strip never waits for the bus.
class ColorSchemeFollower {
 public:
  struct DesktopColors {
    // The desktop's own choice, without the portal: true for dark.
    std::function<bool()> prefersDark;
    // Makes the desktop's menus and dialogs follow the scheme; the scheme they show then, true
    // for dark.
    std::function<bool(bool dark)> apply;
  };

  ColorSchemeFollower(StatusBar& bar, DesktopColors desktop);

  void connect(QDBusConnection connection) { mPortal.connect(std::move(connection)); }
  // The desktop's own settings changed.
  void desktopChanged() { decide(); }
  // The scheme the strip is drawn in.
  bool isDark() const { return mDark; }

  // A GTK theme name that names a dark theme or variant ("Adwaita-dark", "Adwaita:dark").
  static bool isDarkThemeName(std::string_view name);

 private:
  void decide();

  StatusBar& mBar;
  DesktopColors mDesktop;
  std::optional<bool> mPortalSays;
  bool mDark = false;
  PortalColorScheme mPortal;
};

}  // namespace platform
