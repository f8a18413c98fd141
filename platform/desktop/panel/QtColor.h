#pragma once

#include <QColor>

#include "platform/graphics/Color.h"

namespace platform {

// The program's colours as Qt's, for both panels' painting.
class QtColor {
 public:
  static QColor from(const Color& color);
};

}  // namespace platform
