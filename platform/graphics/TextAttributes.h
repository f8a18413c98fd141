#pragma once

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"

namespace platform {

// The attributes a styled text carries over a run: its font and its foreground colour.
struct TextAttributes {
  Font font;
  Color foregroundColor;
  bool operator==(const TextAttributes&) const = default;
};

}  // namespace platform
