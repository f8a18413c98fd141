#pragma once

#include "platform/graphics/Color.h"

namespace platform {

// How the bar's background looks behind an item: plain, and selected while its menu is open.
struct StatusBarAppearance {
  Color background = Color{0.93, 0.93, 0.93, 1};
  Color highlight = Color{0.20, 0.42, 0.86, 1};
};

}  // namespace platform
