#pragma once

#include "platform/graphics/Color.h"

namespace platform {

// How the bar looks behind and under an item, in the desktop's light or dark scheme: the
// background, plain and selected while its menu is open, the colour of text and symbols on each,
// and the shadow they cast on the plain one. A default appearance is the light one.
struct StatusBarAppearance {
  Color background = Color{0.93, 0.93, 0.93, 1};
  Color highlight = Color{0.20, 0.42, 0.86, 1};
  Color text = Color::black();
  Color highlightedText = Color::white();
  Color shadow = Color::deviceWhite(1, 0.25);
  bool dark = false;
  bool operator==(const StatusBarAppearance&) const = default;

  static constexpr StatusBarAppearance light() { return StatusBarAppearance{}; }
  // Light text on a dark grey, its shadow dark, and a deeper blue under white.
  static constexpr StatusBarAppearance darkAppearance() {
    return StatusBarAppearance{Color{0.17, 0.17, 0.17, 1},  Color{0.16, 0.35, 0.72, 1},
                               Color::deviceWhite(0.92, 1), Color::white(),
                               Color::deviceWhite(0, 0.5),  true};
  }
  static constexpr StatusBarAppearance forScheme(bool dark) {
    return dark ? darkAppearance() : light();
  }
};

}  // namespace platform
