/*
 * Takes one shown panel through a series of screen layouts and checks after each that it has
 * followed the primary screen. The steps build on one another: each layout replaces the one
 * before, so their order decides which screen is primary. Position, size and strut are checked at
 * once, while exposure and the window's ratio are polled for.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <vector>

#include "PanelFixture.h"

namespace platform::test {
namespace {

using PanelScreenTest = PanelFixture;

// The desktop changes step by step; after each the panel covers the top of whichever screen is
// primary, on that screen, at that screen's ratio, and reserves that strip in device pixels.
TEST_F(PanelScreenTest, FollowsThePrimaryScreenThroughChangesOfSizeAndOfScreens) {
  // One layout and what the panel should make of it; change labels the failure messages.
  struct Step {
    const char* change;
    std::vector<OffscreenScreen> screens;
    const char* primary;
    QRect geometry;  // points
    QRect strut;     // device pixels
  };
  // Sizes are divided by the screen's ratio but origins are not: "fractional" at y 300, 900 pixels
  // wide at ratio 1.5, gives a panel 600 points wide still at y 300, and 22 points become a strut
  // of 33 pixels.
  const std::vector<Step> steps = {
      {"the primary screen grows",
       {{"hidpi", QRect(0, 0, 1000, 700)}},
       "hidpi",
       QRect(0, 0, 500, 22),
       QRect(0, 0, 1000, 44)},
      {"a screen is added beside it",
       {{"hidpi", QRect(0, 0, 1000, 700)}, {"plain", QRect(1000, 0, 640, 480)}},
       "hidpi",
       QRect(0, 0, 500, 22),
       QRect(0, 0, 1000, 44)},
      {"the primary screen is removed",
       {{"plain", QRect(1000, 0, 640, 480)}},
       "plain",
       QRect(1000, 0, 640, 22),
       QRect(1000, 0, 640, 22)},
      {"the new primary screen grows",
       {{"plain", QRect(1000, 0, 1280, 720)}},
       "plain",
       QRect(1000, 0, 1280, 22),
       QRect(1000, 0, 1280, 22)},
      {"a scaled screen takes its place",
       {{"fractional", QRect(0, 300, 900, 600)}},
       "fractional",
       QRect(0, 300, 600, 22),
       QRect(0, 300, 900, 33)},
      {"and the first screen comes back alone", startingScreens(), "hidpi", QRect(0, 0, 400, 22),
       QRect(0, 0, 800, 44)},
  };
  ASSERT_TRUE(shown());
  for (const Step& step : steps) {
    ASSERT_TRUE(setOffscreenScreens(step.screens)) << step.change;
    // Asked for again at each step, as the previous primary screen may have been removed.
    QScreen* primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr) << step.change;
    EXPECT_EQ(primary->name(), step.primary) << step.change;
    EXPECT_EQ(panel.screen(), primary) << step.change;
    EXPECT_EQ(panel.geometry(), step.geometry) << step.change;
    EXPECT_EQ(panel.reservedStrut(), step.strut) << step.change;
    EXPECT_TRUE(pollEventLoop([&] {
      return panel.windowHandle()->isExposed() &&
             panel.windowHandle()->devicePixelRatio() == primary->devicePixelRatio();
    })) << step.change;
  }
}

}  // namespace
}  // namespace platform::test
