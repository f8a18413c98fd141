#pragma once

#include <cstdint>

// Style flags of menu-bar text, combined into one integer; other bits are ignored.
enum MenuBarTextStyle : std::int64_t {
  MenuBarTextHighlighted = 1,  // white instead of black
  MenuBarTextBold = 2,
  MenuBarTextDimmed = 4,  // opacity 0.6
  MenuBarTextSmall = 8,   // 9 instead of 12 points
};
