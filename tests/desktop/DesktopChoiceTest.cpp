/*
 * Checks how Wayland or X11 is chosen from four optional settings and an answer about the
 * compositor. One test runs a table of cases through DesktopChoice::choose and compares both the
 * desktop and the wording of the line, error or notice, that comes with it. The other counts calls
 * of the probe it passes in, which shows for which settings the compositor is asked. The settings
 * and the probe's answers are plain values made here, so a case does not depend on the session the
 * tests run in.
 */
#include "platform/desktop/DesktopChoice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

// One row of the table. Rows are filled in by position, so a new field belongs at the end with a
// default; anywhere else it shifts the values of the rows below.
struct Case {
  const char* name;
  std::optional<std::string> waylandDisplay;
  std::optional<std::string> display;
  std::optional<std::string> forced;
  // What the probe returns if it is called. A row such as "x11 only" must still give a value,
  // though it plays no part there.
  CompositorAnswer compositor;
  std::optional<DesktopKind> expected;
  // Words the error line must hold when no desktop is chosen, else the notice; a chosen desktop
  // without words comes without a notice.
  std::vector<std::string> words;
  // Rows that give absent but have no session type pass unset here to reach the next field.
  std::optional<std::string> sessionType = std::nullopt;  // XDG_SESSION_TYPE
  // Words the line must not hold.
  std::vector<std::string> absent = {};
};

// A variable that is not set, as against "", one set to nothing; the row "empty counts as unset"
// requires both to act alike.
const std::optional<std::string> unset;
constexpr CompositorAnswer panels = CompositorAnswer::WithLayerShell;
constexpr CompositorAnswer noPanels = CompositorAnswer::WithoutLayerShell;
constexpr CompositorAnswer silent = CompositorAnswer::Silent;

TEST(DesktopChoiceTest, PicksFromTheEnvironment) {
  const std::vector<Case> cases = {
      {"wayland first", "wayland-1", ":0", unset, panels, DesktopKind::Wayland, {}},
      {"no layer shell goes on through XWayland",
       "wayland-1",
       ":0",
       unset,
       noPanels,
       DesktopKind::X11,
       {"zwlr_layer_shell_v1", "XWayland", "DISPLAY (\":0\")"}},
      {"a silent socket goes on to X11",
       "wayland-9",
       ":0",
       unset,
       silent,
       DesktopKind::X11,
       {"nothing answers", "\"wayland-9\"", "DISPLAY (\":0\")"},
       unset,
       {"layer-shell", "XWayland"}},
      {"x11 only", unset, ":0", unset, panels, DesktopKind::X11, {}},
      {"empty counts as unset", "", ":0", "", panels, DesktopKind::X11, {}},
      {"forced x11 over wayland", "wayland-1", ":0", "x11", panels, DesktopKind::X11, {}},
      {"forced wayland", "wayland-1", ":0", "wayland", panels, DesktopKind::Wayland, {}},
      {"nothing",
       unset,
       unset,
       unset,
       panels,
       std::nullopt,
       {"WAYLAND_DISPLAY", "DISPLAY is not set", "xvfb-run lyrabar"}},
      {"a Wayland session without either",
       unset,
       unset,
       unset,
       panels,
       std::nullopt,
       {"Wayland session", "XWayland", "WAYLAND_DISPLAY"},
       "wayland"},
      {"compositor without panels",
       "wayland-1",
       unset,
       unset,
       noPanels,
       std::nullopt,
       {"zwlr_layer_shell_v1", "DISPLAY", "XWayland"}},
      {"a silent socket without a display",
       "wayland-9",
       unset,
       unset,
       silent,
       std::nullopt,
       {"nothing answers", "\"wayland-9\"", "DISPLAY is not set", "xvfb-run lyrabar"},
       unset,
       {"layer-shell"}},
      {"forced x11 without display",
       "wayland-1",
       unset,
       "x11",
       panels,
       std::nullopt,
       {"LYRABAR_DESKTOP", "DISPLAY"}},
      {"forced wayland without compositor",
       unset,
       ":0",
       "wayland",
       panels,
       std::nullopt,
       {"LYRABAR_DESKTOP", "WAYLAND_DISPLAY"}},
      {"forced wayland without panels",
       "wayland-1",
       ":0",
       "wayland",
       noPanels,
       std::nullopt,
       {"zwlr_layer_shell_v1"}},
      {"forced wayland on a silent socket",
       "wayland-9",
       ":0",
       "wayland",
       silent,
       std::nullopt,
       {"LYRABAR_DESKTOP", "nothing answers", "\"wayland-9\""},
       unset,
       {"layer-shell"}},
      {"unknown desktop", "wayland-1", ":0", "mir", panels, std::nullopt, {"\"mir\"", "x11"}},
  };
  for (const Case& c : cases) {
    const DesktopChoice::Outcome outcome = DesktopChoice::choose(
        {c.waylandDisplay, c.display, c.forced, c.sessionType}, [&] { return c.compositor; });
    EXPECT_EQ(outcome.desktop, c.expected) << c.name;
    EXPECT_EQ(outcome.error.empty(), c.expected.has_value()) << c.name;
    // Picked by what the row expects, not by the outcome, so a wrong choice also shows up in the
    // checks of the wording.
    const std::string& line = c.expected ? outcome.notice : outcome.error;
    // A row without words demands silence: "x11 only" fails if any notice appears.
    EXPECT_EQ(line.empty(), c.words.empty()) << c.name << ": " << line;
    // rfind from position 0 can match only at the start, so this tests the prefix. An empty line,
    // right for rows without words, has none.
    if (!line.empty()) {
      EXPECT_EQ(line.rfind("lyrabar: ", 0), 0U) << c.name << ": " << line;
    }
    for (const std::string& word : c.words) {
      EXPECT_NE(line.find(word), std::string::npos) << c.name << ": " << line;
    }
    // Words that would give the wrong reason: on a silent socket nothing answered, so the line may
    // not speak of layer-shell.
    for (const std::string& word : c.absent) {
      EXPECT_EQ(line.find(word), std::string::npos) << c.name << ": " << line;
    }
    EXPECT_EQ(line.find('\n'), std::string::npos) << c.name;
  }
}

// The three settings that must not reach the probe are no Wayland socket, X11 forced, and an
// unknown desktop name, which is refused first.
TEST(DesktopChoiceTest, ReachesTheCompositorOnlyWhenItCouldBeChosen) {
  int asked = 0;
  const auto probe = [&] {
    ++asked;
    return CompositorAnswer::WithLayerShell;
  };
  DesktopChoice::choose({std::nullopt, ":0", std::nullopt, std::nullopt}, probe);
  DesktopChoice::choose({"wayland-1", ":0", "x11", std::nullopt}, probe);
  DesktopChoice::choose({"wayland-1", ":0", "mir", std::nullopt}, probe);
  // The count runs on through the test, so this must stand before the call that does ask.
  EXPECT_EQ(asked, 0);
  DesktopChoice::choose({"wayland-1", ":0", std::nullopt, std::nullopt}, probe);
  // Exactly one: a choice that asked twice would fail too.
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace platform
