#include "platform/desktop/wayland/GdkScrollMapping.h"

#include <gtk/gtk.h>

namespace platform {

std::optional<ScrollWheelEvent> GdkScrollMapping::wheelEvent(GdkEventScroll& event) {
  auto* any = reinterpret_cast<GdkEvent*>(&event);
  ScrollWheelEvent wheel;
  if (event.direction == GDK_SCROLL_SMOOTH) {
    // With smooth scrolling asked for, GDK sends every turn as deltas, a whole frame's notches
    // together.
    double dx = 0;
    double dy = 0;
    if (!gdk_event_get_scroll_deltas(any, &dx, &dy)) return std::nullopt;
    // GDK counts downwards as positive.
    wheel = ScrollWheelEvent{dx / kNotch, -dy / kNotch};
  } else if (gdk_event_get_pointer_emulated(any)) {
    return std::nullopt;
  } else {
    wheel = ScrollWheelEvent{event.direction == GDK_SCROLL_RIGHT  ? 1.0
                             : event.direction == GDK_SCROLL_LEFT ? -1.0
                                                                  : 0.0,
                             event.direction == GDK_SCROLL_UP     ? 1.0
                             : event.direction == GDK_SCROLL_DOWN ? -1.0
                                                                  : 0.0};
  }
  if (wheel.deltaX == 0 && wheel.deltaY == 0) return std::nullopt;
  return wheel;
}

}  // namespace platform
