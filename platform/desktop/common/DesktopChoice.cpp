/*
 * Turns four environment variables into either a desktop or one line of error text. fromProcess()
 * takes a snapshot of them, and choose() works from that snapshot and the callback alone, without
 * reading the environment itself. A forced desktop is settled first and never falls back to the
 * other one. Without it Wayland is tried before X11, and the errors come last.
 */
#include "platform/desktop/common/DesktopChoice.h"

#include <cstdlib>

namespace platform {

namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// An Environment filled in by hand may hold an empty string, which has to count as unset just as
// it does in variable().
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
  return {variable("WAYLAND_DISPLAY"), variable("DISPLAY"), variable("LYRABAR_DESKTOP"),
          variable("XDG_SESSION_TYPE")};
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
      // A refusal ends in an error even when DISPLAY is set, because a forced desktop is not
      // swapped for X11.
      if (layerShellOffered()) return chosen(DesktopKind::Wayland);
      return failed(std::string("LYRABAR_DESKTOP is wayland, but ") + kNoLayerShell);
    }
    return failed("LYRABAR_DESKTOP is \"" + forced + "\"; it takes x11 or wayland");
  }
  // The order of the && keeps the compositor from being asked when WAYLAND_DISPLAY is unset. With
  // both displays set and no layer-shell on offer, this fails and the next line picks X11.
  if (wayland && layerShellOffered()) return chosen(DesktopKind::Wayland);
  if (x11) return chosen(DesktopKind::X11);
  if (wayland) {
    return failed(std::string("in this Wayland session ") + kNoLayerShell +
                  ", and DISPLAY is not set: Lyrabar then needs XWayland, with DISPLAY naming its "
                  "display");
  }
  // Both displays are unset here, so the session type only chooses the wording of the error.
  if (environment.sessionType == "wayland") {
    return failed(
        "this is a Wayland session, but neither WAYLAND_DISPLAY, which names its compositor, nor "
        "DISPLAY, which names XWayland's display, is set");
  }
  return failed(
      "no desktop to show the strip on: DISPLAY is not set, which names an X11 display, nor "
      "WAYLAND_DISPLAY, which names a Wayland compositor with layer-shell panels "
      "(zwlr_layer_shell_v1); start lyrabar in a desktop session, or on a virtual X server: "
      "xvfb-run lyrabar");
}

}  // namespace platform
