#include "AppDelegateFixture.h"

namespace {

using PlaybackControlsTest = AppDelegate;

// The state decides the title, while the player's abilities decide what is enabled.
TEST_F(PlaybackControlsTest, TheLinesShowOnlyWhileAPlayerRunsAndFollowWhatItCanDo) {
  start();
  interface->menu()->update();
  for (const char* action : {"playPause:", "previousTrack:", "nextTrack:"}) {
    EXPECT_TRUE(item(action).isHidden()) << action;
  }

  playing();
  player.announcedState = platform::kPlayerStatePlaying;
  player.canPause = true;
  player.canGoNext = true;
  interface->menu()->update();
  EXPECT_FALSE(item("playPause:").isHidden());
  EXPECT_EQ(item("playPause:").title(), "Pause");
  EXPECT_TRUE(item("playPause:").isEnabled());
  // Only pausing and going on were allowed above, so this line is visible but disabled.
  EXPECT_FALSE(item("previousTrack:").isEnabled());
  EXPECT_TRUE(item("nextTrack:").isEnabled());

  // Paused, the same line offers Play and depends on canPlay, which is still false; canPause no
  // longer counts.
  player.announcedState = platform::kPlayerStatePaused;
  localization->table["Play"] = "Wiedergabe";
  interface->menu()->update();
  EXPECT_EQ(item("playPause:").title(), "Wiedergabe");
  EXPECT_FALSE(item("playPause:").isEnabled()) << "a player that cannot play";
  player.canPlay = true;
  interface->menu()->update();
  EXPECT_TRUE(item("playPause:").isEnabled());
}

TEST_F(PlaybackControlsTest, EachCommandGoesToThePlayerOnceAndTheMiddleButtonPlaysOrPauses) {
  playing();
  player.canPlay = player.canPause = player.canGoPrevious = player.canGoNext = true;
  start();
  std::vector<std::string> commands;
  for (const char* action : {"playPause:", "previousTrack:", "nextTrack:"}) {
    player.requests.clear();
    choose(action);
    for (const std::string& request : player.requests) {
      // Other requests are recorded too, so only the three commands are kept; one sent twice would
      // show up as an extra entry.
      if (request == "playPause" || request == "previousTrack" || request == "nextTrack") {
        commands.push_back(request);
      }
    }
  }
  EXPECT_EQ(commands, (std::vector<std::string>{"playPause", "previousTrack", "nextTrack"}));

  player.requests.clear();
  view().otherMouseDown(platform::MouseEvent{platform::MouseButton::Other, {4, 4}});
  EXPECT_EQ(player.requests.back(), "playPause");

  player.running = false;
  player.requests.clear();
  view().otherMouseDown(platform::MouseEvent{platform::MouseButton::Other, {4, 4}});
  EXPECT_EQ(std::count(player.requests.begin(), player.requests.end(), "playPause"), 0)
      << "nothing is sent to a player that does not run";
}

}  // namespace
