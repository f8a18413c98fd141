#pragma once

#include <functional>
#include <optional>
#include <string>

namespace platform {

enum class DesktopKind { X11, Wayland };

// What the compositor WAYLAND_DISPLAY names answered when asked for its globals.
enum class CompositorAnswer { Silent, WithoutLayerShell, WithLayerShell };

// Which desktop the strip goes on, from the environment: a Wayland compositor that offers
// layer-shell panels first, then an X11 display; LYRABAR_DESKTOP (x11 or wayland) forces one.
// Whether the X11 display answers is the X11 desktop's to find out.
class DesktopChoice {
 public:
  // The variables that decide; absent or empty means unset.
  struct Environment {
    std::optional<std::string> waylandDisplay;  // WAYLAND_DISPLAY
    std::optional<std::string> display;         // DISPLAY
    std::optional<std::string> forced;          // LYRABAR_DESKTOP
    std::optional<std::string> sessionType;     // XDG_SESSION_TYPE
  };
  // The desktop, or when there is none, one line that says why. notice is one line for stderr
  // when the X11 desktop was chosen although WAYLAND_DISPLAY is set; empty otherwise.
  struct Outcome {
    std::optional<DesktopKind> desktop;
    std::string error;
    std::string notice;
  };

  static Environment fromProcess();
  // askCompositor connects to the compositor; it is asked only when WAYLAND_DISPLAY is set and
  // the Wayland desktop is not ruled out.
  static Outcome choose(const Environment& environment,
                        const std::function<CompositorAnswer()>& askCompositor);
};

}  // namespace platform
