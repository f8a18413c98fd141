/*
 * Checks how a desktop is picked from a handful of environment values and a callback that says
 * whether the compositor offers layer shell. The values are passed as arguments, so no test here
 * changes the process's environment. One test runs a table of cases and compares the desktop and
 * the error line; the other counts calls of the callback to see when the compositor is asked at
 * all.
 */
#include "platform/desktop/common/DesktopChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

// One row of the table. The callback answers with layerShell, and an absent expected means that
// the choice must fail with an error.
struct Case {
  const char* name;
  std::optional<std::string> waylandDisplay;
  std::optional<std::string> display;
  std::optional<std::string> forced;
  bool layerShell;
  std::optional<DesktopKind> expected;
  // Words the error line must hold, when no desktop is chosen.
  std::vector<std::string> words;
  // Last and defaulted, so that only the row about a Wayland session has to give it.
  std::optional<std::string> sessionType = std::nullopt;  // XDG_SESSION_TYPE
};

// Absent, as opposed to the empty string, which has a row of its own below.
const std::optional<std::string> unset;

TEST(DesktopChoiceTest, PicksFromTheEnvironment) {
  const std::vector<Case> cases = {
      {"wayland first", "wayland-1", ":0", unset, true, DesktopKind::Wayland, {}},
      {"no layer shell falls back", "wayland-1", ":0", unset, false, DesktopKind::X11, {}},
      {"x11 only", unset, ":0", unset, true, DesktopKind::X11, {}},
      {"empty counts as unset", "", ":0", "", true, DesktopKind::X11, {}},
      {"forced x11 over wayland", "wayland-1", ":0", "x11", true, DesktopKind::X11, {}},
      {"forced wayland", "wayland-1", ":0", "wayland", true, DesktopKind::Wayland, {}},
      {"nothing",
       unset,
       unset,
       unset,
       true,
       std::nullopt,
       {"WAYLAND_DISPLAY", "DISPLAY is not set", "xvfb-run lyrabar"}},
      {"a Wayland session without either",
       unset,
       unset,
       unset,
       true,
       std::nullopt,
       {"Wayland session", "XWayland", "WAYLAND_DISPLAY"},
       "wayland"},
      {"compositor without panels",
       "wayland-1",
       unset,
       unset,
       false,
       std::nullopt,
       {"zwlr_layer_shell_v1", "DISPLAY", "XWayland"}},
      {"forced x11 without display",
       "wayland-1",
       unset,
       "x11",
       true,
       std::nullopt,
       {"LYRABAR_DESKTOP", "DISPLAY"}},
      {"forced wayland without compositor",
       unset,
       ":0",
       "wayland",
       true,
       std::nullopt,
       {"LYRABAR_DESKTOP", "WAYLAND_DISPLAY"}},
      {"forced wayland without panels",
       "wayland-1",
       ":0",
       "wayland",
       false,
       std::nullopt,
       {"zwlr_layer_shell_v1"}},
      {"unknown desktop", "wayland-1", ":0", "mir", true, std::nullopt, {"\"mir\"", "x11"}},
  };
  for (const Case& c : cases) {
    const DesktopChoice::Outcome outcome = DesktopChoice::choose(
        {c.waylandDisplay, c.display, c.forced, c.sessionType}, [&] { return c.layerShell; });
    EXPECT_EQ(outcome.desktop, c.expected) << c.name;
    // Ties the two results together: an error text exactly when no desktop is expected.
    EXPECT_EQ(outcome.error.empty(), c.expected.has_value()) << c.name;
    for (const std::string& word : c.words) {
      EXPECT_NE(outcome.error.find(word), std::string::npos) << c.name << ": " << outcome.error;
    }
    EXPECT_EQ(outcome.error.find('\n'), std::string::npos) << c.name;
  }
}

TEST(DesktopChoiceTest, ReachesTheCompositorOnlyWhenItCouldBeChosen) {
  int asked = 0;
  // Answers true, so a compositor that was asked would be accepted; only the count shows whether
  // it was.
  const auto probe = [&] {
    ++asked;
    return true;
  };
  // Three reasons not to ask: no Wayland display is given, X11 is forced, and the forced name is
  // unknown.
  DesktopChoice::choose({std::nullopt, ":0", std::nullopt, std::nullopt}, probe);
  DesktopChoice::choose({"wayland-1", ":0", "x11", std::nullopt}, probe);
  DesktopChoice::choose({"wayland-1", ":0", "mir", std::nullopt}, probe);
  EXPECT_EQ(asked, 0);
  DesktopChoice::choose({"wayland-1", ":0", std::nullopt, std::nullopt}, probe);
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace platform
