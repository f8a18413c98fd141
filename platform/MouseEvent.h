#pragma once

#include "platform/Geometry.h"

namespace platform {

enum class MouseButton { Left, Right };

// A press of a mouse button over a view, at a point in the view's coordinates.
struct MouseEvent {
  MouseButton button = MouseButton::Left;
  Point locationInView;
};

}  // namespace platform
