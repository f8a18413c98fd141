/*
 * Turns four environment variables into one desktop or one error line. fromProcess() reads the
 * variables, and choose() decides from the values it is given, so the rules can be run without
 * touching the process environment. A forced desktop is settled first and never falls back to the
 * other; otherwise Wayland is tried, then X11, then an error fitted to what is missing. The
 * compositor is asked at most once per call.
 */
#include "platform/desktop/DesktopChoice.h"

#include <cstdlib>

namespace platform {

namespace {

std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing, as in DISPLAY="", counts as unset.
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// Repeats the empty test because choose() also accepts an Environment that did not come from
// fromProcess().
bool isSet(const std::optional<std::string>& value) {
  return value && !value->empty();
}

constexpr const char* kNoLayerShell =
    "the compositor at WAYLAND_DISPLAY offers no layer-shell panels (zwlr_layer_shell_v1)";

// Nothing listens at the socket, or what does is no Wayland compositor.
std::string silent(const std::string& socket) {
  return "nothing answers at WAYLAND_DISPLAY (\"" + socket + "\")";
}

DesktopChoice::Outcome chosen(DesktopKind kind, std::string notice = {}) {
  return {kind, {}, std::move(notice)};
}

// Puts the program's name before the reason, so callers pass the bare reason; the notice built in
// choose() adds that prefix itself.
DesktopChoice::Outcome failed(std::string why) {
  return {std::nullopt, "lyrabar: " + std::move(why), {}};
}

}  // namespace

DesktopChoice::Environment DesktopChoice::fromProcess() {
  return {variable("WAYLAND_DISPLAY"), variable("DISPLAY"), variable("LYRABAR_DESKTOP"),
          variable("XDG_SESSION_TYPE")};
}

DesktopChoice::Outcome DesktopChoice::choose(
    const Environment& environment, const std::function<CompositorAnswer()>& askCompositor) {
  const bool wayland = isSet(environment.waylandDisplay);
  const bool x11 = isSet(environment.display);
  // The match is exact: "X11" in capitals reaches the last error of this block rather than
  // choosing X11.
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
      // Reached only with WAYLAND_DISPLAY set, which is what makes dereferencing waylandDisplay
      // below valid. A compositor that fails here ends in an error even when DISPLAY is set.
      const CompositorAnswer answer = askCompositor();
      if (answer == CompositorAnswer::WithLayerShell) return chosen(DesktopKind::Wayland);
      if (answer == CompositorAnswer::Silent) {
        return failed("LYRABAR_DESKTOP is wayland, but " + silent(*environment.waylandDisplay));
      }
      return failed(std::string("LYRABAR_DESKTOP is wayland, but ") + kNoLayerShell);
    }
    return failed("LYRABAR_DESKTOP is \"" + forced + "\"; it takes x11 or wayland");
  }
  if (wayland) {
    const CompositorAnswer answer = askCompositor();
    if (answer == CompositorAnswer::WithLayerShell) return chosen(DesktopKind::Wayland);
    const std::string why = answer == CompositorAnswer::Silent ? silent(*environment.waylandDisplay)
                                                               : std::string(kNoLayerShell);
    // For example, with DISPLAY ":0" and a compositor without layer-shell, the outcome is X11 with
    // a notice ending "instead, through XWayland"; with DISPLAY unset, the same answer is an
    // error.
    if (x11) {
      // A compositor without panels still runs XWayland for DISPLAY; a silent one says nothing
      // of what DISPLAY names.
      const std::string instead =
          answer == CompositorAnswer::Silent ? "instead" : "instead, through XWayland";
      return chosen(DesktopKind::X11, "lyrabar: " + why +
                                          "; the strip is an X11 dock on DISPLAY (\"" +
                                          *environment.display + "\") " + instead);
    }
    if (answer == CompositorAnswer::Silent) {
      return failed(why +
                    ", and DISPLAY is not set, which names an X11 display; start lyrabar in a "
                    "desktop session, or on a virtual X server: xvfb-run lyrabar");
    }
    return failed("in this Wayland session " + why +
                  ", and DISPLAY is not set: Lyrabar then needs XWayland, with DISPLAY naming its "
                  "display");
  }
  if (x11) return chosen(DesktopKind::X11);
  // An absent sessionType compares unequal to the text, so it needs no test of its own.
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
