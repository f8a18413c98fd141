#include "platform/desktop/panel/OpenMenuScope.h"

#include <gtest/gtest.h>

#include "platform/interface/MenuItem.h"
#include "tests/doubles/ManualClock.h"

namespace platform {
namespace {

// However fast the model changes while the menu is open, the menu follows at most once a frame:
// the first change at once, the latest of the rest at the frame's end, and nothing once the
// changes stop. The frame's timer runs in the mode an open menu runs in.
TEST(OpenMenuScopeTest, ChangesReachTheMenuAtMostOnceAFrame) {
  ManualClock clock;
  RunLoop loop(clock);
  Menu menu;
  auto line = std::make_shared<MenuItem>("0:00", "");
  menu.addItem(line);
  bool showing = false;
  int syncs = 0;
  {
    OpenMenuScope scope(
        loop, menu, [&] { ++syncs; }, showing);
    EXPECT_TRUE(showing);
    EXPECT_EQ(loop.currentMode(), RunLoopMode::EventTracking);
    for (int change = 1; change <= 1000; ++change) line->setTitle(std::to_string(change));
    EXPECT_EQ(syncs, 1) << "the first change at once";
    clock.advance(OpenMenuScope::kFrame, loop);
    EXPECT_EQ(syncs, 2) << "the rest folded into one";
    clock.advance(10, loop);
    EXPECT_EQ(syncs, 2) << "nothing once the changes stop";
    EXPECT_FALSE(loop.nextFireDate());

    line->setTitle("again");
    EXPECT_EQ(syncs, 3) << "a change after a quiet frame comes at once";
  }
  EXPECT_FALSE(showing);
  EXPECT_FALSE(loop.nextFireDate()) << "no timer outlives the open menu";
  line->setTitle("closed");
  EXPECT_EQ(syncs, 3);
}

}  // namespace
}  // namespace platform
