#pragma once

namespace platform {

// The screen edge the bar lies along.
enum class StatusBarEdge { Top, Bottom };
// Whether the bar shows on the primary screen only or on every screen, each with its own strip.
enum class StatusBarScreens { Primary, All };

// Where the desktop shows the bar, and whether it shows it at all: a hidden bar gives its room
// back to the windows.
struct StatusBarPlacement {
  StatusBarEdge edge = StatusBarEdge::Top;
  StatusBarScreens screens = StatusBarScreens::Primary;
  bool hidden = false;
  bool operator==(const StatusBarPlacement&) const = default;
};

}  // namespace platform
