#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/graphics/Color.h"

namespace platform {

// A shadow that shapes and text cast while it is current: a copy in the shadow colour, moved by
// the offset (y upward) and blurred by the radius.
struct Shadow {
  Color shadowColor = Color::deviceWhite(0, 1.0 / 3.0);
  Size shadowOffset;
  double shadowBlurRadius = 0;
  bool operator==(const Shadow&) const = default;
};

}  // namespace platform
