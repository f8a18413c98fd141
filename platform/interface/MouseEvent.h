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

// A turn of the scroll wheel or a swipe on a touchpad over a view, in notches: one click of a
// wheel is 1.0, a touchpad's small moves are fractions. Positive y is away from the user,
// positive x to the right.
struct ScrollWheelEvent {
  double deltaX = 0;
  double deltaY = 0;
};

}  // namespace platform
