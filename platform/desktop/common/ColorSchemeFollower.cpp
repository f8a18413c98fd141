/*
 * Settles on dark or light from the portal's answer, else the desktop's setting, and passes on
 * only a changed result.
 */
#include "platform/desktop/common/ColorSchemeFollower.h"

#include <cctype>

#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusBarAppearance.h"

namespace platform {

ColorSchemeFollower::ColorSchemeFollower(StatusBar& bar, DesktopColors desktop)
    : mBar(bar), mDesktop(std::move(desktop)), mPortal([this](std::optional<bool> dark) {
        // An absent value hands the choice back to the desktop's setting.
        mPortalSays = dark;
        decide();
      }) {
  decide();
}

bool ColorSchemeFollower::isDarkThemeName(std::string_view name) {
  if (name.size() < 5) return false;
  const std::string_view end = name.substr(name.size() - 5);
  // The separator is required: "Foo-Dark" passes, "Foodark" does not.
  if (end[0] != '-' && end[0] != ':') return false;
  const char* dark = "dark";
  for (std::size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(end[i + 1])) != dark[i]) return false;
  }
  return true;
}

void ColorSchemeFollower::decide() {
  const bool dark =
      mPortalSays ? *mPortalSays : (mDesktop.prefersDark ? mDesktop.prefersDark() : false);
  // Empty before the first decision, so even a light result is applied then.
  if (mDark == dark) return;
  mDark = dark;
  mBar.setAppearance(StatusBarAppearance::forScheme(dark));
  if (mDesktop.apply) mDesktop.apply(dark);
}

}  // namespace platform
