#pragma once

#include "platform/foundation/Geometry.h"

namespace platform {

// Other is any button but the two main ones, the middle button first of all.
enum class MouseButton { Left, Right, Other };

// A press of a mouse button over a view, at a point in the view's coordinates.
struct MouseEvent {
  MouseButton button = MouseButton::Left;
  Point locationInView;
};

}  // namespace platform
