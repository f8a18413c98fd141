#include "platform/desktop/common/DesktopChoice.h"

#include <cstdlib>

namespace platform {

namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

bool isSet(const std::optional<std::string>& value) {
  return value && !value->empty();
}

constexpr const char* kNoLayerShell =
    "the compositor at WAYLAND_DISPLAY offers no layer-shell panels (zwlr_layer_shell_v1)";

DesktopChoice::Outcome chosen(DesktopKind kind) {
  return {kind, {}};
}

DesktopChoice::Outcome failed(std::string why) {
  return {std::nullopt, "lyrabar: " + std::move(why)};
}

}  // namespace

DesktopChoice::Environment DesktopChoice::fromProcess() {
  return {variable("WAYLAND_DISPLAY"), variable("DISPLAY"), variable("LYRABAR_DESKTOP")};
}

DesktopChoice::Outcome DesktopChoice::choose(const Environment& environment,
                                             const std::function<bool()>& layerShellOffered) {
  const bool wayland = isSet(environment.waylandDisplay);
  const bool x11 = isSet(environment.display);
  if (isSet(environment.forced)) {
    const std::string& forced = *environment.forced;
    if (forced == "x11") {
      if (x11) return chosen(DesktopKind::X11);
      return failed("LYRABAR_DESKTOP is x11, but DISPLAY, which names the X11 display, is not set");
    }
    if (forced == "wayland") {
      if (!wayland) {
        return failed(
            "LYRABAR_DESKTOP is wayland, but WAYLAND_DISPLAY, which names the compositor, is not "
            "set");
      }
      if (layerShellOffered()) return chosen(DesktopKind::Wayland);
      return failed(std::string("LYRABAR_DESKTOP is wayland, but ") + kNoLayerShell);
    }
    return failed("LYRABAR_DESKTOP is \"" + forced + "\"; it takes x11 or wayland");
  }
  if (wayland && layerShellOffered()) return chosen(DesktopKind::Wayland);
  if (x11) return chosen(DesktopKind::X11);
  if (wayland) {
    return failed(std::string("no desktop to show the strip on: ") + kNoLayerShell +
                  ", and DISPLAY is not set for XWayland or another X11 display");
  }
  return failed(
      "no desktop to show the strip on: WAYLAND_DISPLAY is not set, for a Wayland compositor that "
      "offers layer-shell panels (zwlr_layer_shell_v1), and DISPLAY is not set, for an X11 "
      "display. Start lyrabar inside a desktop session, or on a virtual X server: xvfb-run "
      "lyrabar");
}

}  // namespace platform
