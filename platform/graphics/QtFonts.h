#pragma once

#include <QFont>

#include "platform/graphics/Font.h"

namespace platform {

// Turns our fonts into Qt's. Pixel sizes are used so a 12-point font is 12 pixels on any screen.
class QtFonts {
 public:
  static QFont qfont(const Font& font, bool smooth = true);
};

}  // namespace platform
