/*
 * Turns the wheel over the status view and checks which commands reach a scripted player. The menu
 * choice decides what an upright turn does, while a sideways turn seeks whatever the choice. The
 * player lists its requests in order, and the tests clear that list before a new count begins.
 */
#include "AppDelegateFixture.h"

namespace {

class WheelActionsTest : public AppDelegate {
 protected:
  // Half volume leaves room in both directions, and with every ability switched on a test can take
  // away just the one it is about.
  WheelActionsTest() {
    playing();
    player.canControl = player.canSeek = player.canGoNext = player.canGoPrevious = true;
    player.volume = 0.5;
  }
  // The upright move comes first here, though the event takes the sideways one first.
  void turn(double deltaY, double deltaX = 0) {
    view().scrollWheel(platform::ScrollWheelEvent{deltaX, deltaY});
  }
  // What the wheel sent the player, in order.
  std::vector<std::string> sent() const {
    // Only requests that start with one of the three command names are kept, so anything else
    // asked of the player does not disturb the comparison.
    std::vector<std::string> commands;
    for (const std::string& request : player.requests) {
      if (request.rfind("setVolume", 0) == 0 || request.rfind("seekBy", 0) == 0 ||
          request.rfind("skipTrack", 0) == 0) {
        commands.push_back(request);
      }
    }
    return commands;
  }
  using Commands = std::vector<std::string>;
};

// One notch is 5 points of volume, 5 of seeking or one track. From 50 a turn up gives 55 and a
// turn down 50 again; two notches sideways seek by 10.
TEST_F(WheelActionsTest, EachChoiceSendsItsStepAndSidewaysAlwaysSeeks) {
  const struct {
    const char* action;
    const char* stored;
    Commands sent;
  } cases[] = {
      {"setWheelVolume:", "volume", {"setVolume 55", "setVolume 50"}},
      {"setWheelSeek:", "seek", {"seekBy 5", "seekBy -5"}},
      {"setWheelTracks:", "tracks", {"skipTrack next", "skipTrack previous"}},
      {"setWheelNothing:", "nothing", {}},
  };
  start();
  interface->menu()->update();
  EXPECT_TRUE(checked("setWheelVolume:")) << "the volume is the default";
  for (const auto& c : cases) {
    choose(c.action);
    EXPECT_EQ(defaults.stringForKey("wheelAction"), c.stored);
    interface->menu()->update();
    EXPECT_TRUE(checked(c.action));
    player.requests.clear();
    turn(1);
    turn(-1);
    EXPECT_EQ(sent(), c.sent) << c.stored;

    player.requests.clear();
    turn(0, 2);
    EXPECT_EQ(sent(), Commands{"seekBy 10"}) << "sideways with " << c.stored;
  }
}

// Of the first 1.75 notches one is sent and 0.75 is left. Turning back drops that rest, so two
// moves of -0.5 make a full notch down, from 55 to 50.
TEST_F(WheelActionsTest, SmallMovesAddUpToNotchesAndAFlickWaitsForEachAnswer) {
  start();
  for (int i = 0; i < 7; ++i) turn(0.25);  // a touchpad: 1.75 notches
  EXPECT_EQ(sent(), Commands{"setVolume 55"});
  turn(-0.5);  // the other way starts afresh: half a notch, nothing yet
  turn(-0.5);
  EXPECT_EQ(sent(), (Commands{"setVolume 55", "setVolume 50"}));

  player.requests.clear();
  player.answersAtOnce = false;
  // The first notch goes out at once as 55. The other 19 wait and would add 95 points, so the next
  // step stops at 100.
  for (int i = 0; i < 20; ++i) turn(1);
  EXPECT_EQ(sent(), Commands{"setVolume 55"}) << "one call until the player answers";
  player.unanswered.front()();
  EXPECT_EQ(sent(), (Commands{"setVolume 55", "setVolume 100"})) << "the rest in one step, clamped";
  player.unanswered.back()();
  turn(1);
  EXPECT_EQ(sent().size(), 2u) << "nothing past full volume";

  // A player that goes louder than full keeps its volume on a turn up, and steps down from it.
  player.answersAtOnce = true;
  player.volume = 1.3;
  player.requests.clear();
  turn(1);
  turn(-1);
  // The turn up sends nothing rather than pulling 130 down to 100; the turn down gives 130 - 5 =
  // 125.
  EXPECT_EQ(sent(), Commands{"setVolume 125"});
}

TEST_F(WheelActionsTest, NothingIsSentPastWhatThePlayerSaysItCanDo) {
  const struct {
    const char* choice;
    void (*deny)(platform::ScriptedPlayer&);
  } cases[] = {
      {"setWheelVolume:", [](platform::ScriptedPlayer& p) { p.canControl = false; }},
      {"setWheelVolume:", [](platform::ScriptedPlayer& p) { p.volume.reset(); }},
      {"setWheelSeek:", [](platform::ScriptedPlayer& p) { p.canSeek = false; }},
      {"setWheelTracks:", [](platform::ScriptedPlayer& p) { p.canGoNext = false; }},
      {"setWheelTracks:", [](platform::ScriptedPlayer& p) { p.running = false; }},
  };
  start();
  for (const auto& c : cases) {
    // Restored each time, as what the case before denied would otherwise still hold and hide the
    // effect of this one.
    player.canControl = player.canSeek = player.canGoNext = player.running = true;
    player.volume = 0.5;
    choose(c.choice);
    c.deny(player);
    player.requests.clear();
    turn(1);
    turn(1);
    EXPECT_EQ(sent(), Commands{}) << c.choice;
  }
  player.canSeek = false;
  // The last case stopped the player; it must run again so that the silence comes from the missing
  // seek ability.
  player.running = true;
  turn(0, 1);
  EXPECT_EQ(sent(), Commands{}) << "sideways needs seeking too";
}

}  // namespace
