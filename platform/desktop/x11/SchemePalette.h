#pragma once

#include <QPalette>

namespace platform {

// The colours of the program's Qt menus and message boxes in the strip's scheme: the desktop's
// own palette where it is already light or dark as the scheme is, otherwise Fusion's light
// palette or the dark one below, whose text reads at 4.5:1 or better on its backgrounds.
class SchemePalette {
 public:
  static QPalette dark();
  // A palette whose windows are darker than their text.
  static bool isDark(const QPalette& palette);
  // desktop's palette when it suits, else one that does.
  static QPalette forScheme(bool dark, const QPalette& desktop);
};

}  // namespace platform
