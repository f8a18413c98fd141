#pragma once

#include <optional>

#include "platform/interface/MouseEvent.h"

typedef struct _GdkEventScroll GdkEventScroll;

namespace platform {

// Turns GDK's scroll events into the views' wheel events: one notch of a wheel is one step,
// upwards and to the right positive. Nothing for an event that turns nothing, or that GDK
// emulates from smooth deltas it also sends.
class GdkScrollMapping {
 public:
  static std::optional<ScrollWheelEvent> wheelEvent(GdkEventScroll& event);

  // GDK counts a wheel's notch (15 units from the compositor) as 1.5 in smooth deltas.
  static constexpr double kNotch = 1.5;
};

}  // namespace platform
