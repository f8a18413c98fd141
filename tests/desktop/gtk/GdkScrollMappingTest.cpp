/*
 * Builds GDK scroll events by hand, passes each through GdkScrollMapping::wheelEvent and compares
 * the steps that come back with a table. A row without an expected value states that its event
 * must yield no wheel event at all.
 */
#include "platform/desktop/wayland/GdkScrollMapping.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <optional>

namespace platform {
namespace {

struct Turn {
  const char* what;
  GdkScrollDirection direction;
  double dx;
  double dy;
  std::optional<ScrollWheelEvent> expected;
};

// The result is held by value, so the event can be freed before it is returned.
std::optional<ScrollWheelEvent> mapped(const Turn& turn) {
  GdkEvent* event = gdk_event_new(GDK_SCROLL);
  event->scroll.direction = turn.direction;
  event->scroll.delta_x = turn.dx;
  event->scroll.delta_y = turn.dy;
  const std::optional<ScrollWheelEvent> wheel = GdkScrollMapping::wheelEvent(event->scroll);
  gdk_event_free(event);
  return wheel;
}

// A wheel turned one notch away from the user is one step up, however GDK reports it; GDK's
// smooth deltas count downwards and a notch as 1.5.
TEST(GdkScrollMappingTest, ANotchIsOneStepUpwardsAndRightPositive) {
  // The vertical sign flips and the horizontal one stays: -3 down the y axis is -3 / -1.5 = 2
  // steps up, while -0.75 along x is -0.75 / 1.5 = -0.5.
  const Turn turns[] = {
      {"a notch up, smooth", GDK_SCROLL_SMOOTH, 0, -1.5, ScrollWheelEvent{0, 1}},
      {"a notch down, smooth", GDK_SCROLL_SMOOTH, 0, 1.5, ScrollWheelEvent{0, -1}},
      {"two notches up in one frame", GDK_SCROLL_SMOOTH, 0, -3, ScrollWheelEvent{0, 2}},
      {"a notch right, smooth", GDK_SCROLL_SMOOTH, 1.5, 0, ScrollWheelEvent{1, 0}},
      {"half a notch left on a touchpad", GDK_SCROLL_SMOOTH, -0.75, 0, ScrollWheelEvent{-0.5, 0}},
      {"a notch up", GDK_SCROLL_UP, 0, 0, ScrollWheelEvent{0, 1}},
      {"a notch down", GDK_SCROLL_DOWN, 0, 0, ScrollWheelEvent{0, -1}},
      {"a notch left", GDK_SCROLL_LEFT, 0, 0, ScrollWheelEvent{-1, 0}},
      {"a notch right", GDK_SCROLL_RIGHT, 0, 0, ScrollWheelEvent{1, 0}},
      {"smooth deltas of nothing, as a scroll's stop", GDK_SCROLL_SMOOTH, 0, 0, std::nullopt},
  };
  for (const Turn& turn : turns) {
    SCOPED_TRACE(turn.what);
    const std::optional<ScrollWheelEvent> wheel = mapped(turn);
    // Stops at a mismatch, since the deltas below are read from both optionals; two empty ones
    // agree and leave nothing to compare.
    ASSERT_EQ(wheel.has_value(), turn.expected.has_value());
    if (!wheel) continue;
    EXPECT_DOUBLE_EQ(wheel->deltaX, turn.expected->deltaX);
    EXPECT_DOUBLE_EQ(wheel->deltaY, turn.expected->deltaY);
  }
}

}  // namespace
}  // namespace platform
