/*
 * Settles on dark or light and hands the bar the matching appearance: construction, the portal's
 * callback and desktopChanged all end in decide, which works from the portal's last answer.
 */
#include "platform/desktop/panel/ColorSchemeFollower.h"

#include <cctype>

#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusBarAppearance.h"

namespace platform {

ColorSchemeFollower::ColorSchemeFollower(StatusBar& bar, DesktopColors desktop)
    : mBar(bar), mDesktop(std::move(desktop)), mPortal([this](std::optional<bool> dark) {
        // An empty answer clears the portal's say, so decide falls back to the desktop's own
        // preference.
        mPortalSays = dark;
        decide();
      }) {
  decide();
}

bool ColorSchemeFollower::isDarkThemeName(std::string_view name) {
  // Five characters are the separator plus "dark": "Adwaita-dark" ends in "-dark" and passes,
  // while a bare "dark" is too short.
  if (name.size() < 5) return false;
  const std::string_view end = name.substr(name.size() - 5);
  if (end[0] != '-' && end[0] != ':') return false;
  const char* dark = "dark";
  for (std::size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(end[i + 1])) != dark[i]) return false;
  }
  return true;
}

void ColorSchemeFollower::decide() {
  const bool wanted =
      mPortalSays ? *mPortalSays : (mDesktop.prefersDark ? mDesktop.prefersDark() : false);
  // Asked again each time: the desktop's theme may have changed what its menus can show.
  mDark = mDesktop.apply ? mDesktop.apply(wanted) : wanted;
  mBar.setAppearance(StatusBarAppearance::forScheme(mDark));
}

}  // namespace platform
