/*
 * Checks the menu's time line in two ways: by handing made-up TrackInfo records straight to
 * TrackTimeLine, and by opening, ticking and closing the menu of a started interface. In the
 * second way the player's data is set first, start() follows, and time passes through
 * clock.advance(), so a changed position shows after the next tick or notification. Expected texts
 * pass through clockText(), because the formatter's separator depends on the locale.
 */
#include <cmath>

#include "AppDelegateFixture.h"
#include "app/TrackTimeLine.h"
#include "support/LBDurationFormatter.h"

namespace {

// A clock text written with ":" in the separator the formatter took from this machine's locale.
std::string clockText(std::string text) {
  // Zero reads as one digit, the separator and two digits, so dropping the first character and the
  // last two leaves the separator: "0:00" has size 4, and substr(1, 1) is ":". A separator of
  // several bytes comes out whole as well.
  const std::string zero = LBDurationFormatter::hoursMinutesSecondsFromSeconds(0);
  const std::string separator = zero.substr(1, zero.size() - 3);
  std::string result;
  for (char c : text) result += c == ':' ? separator : std::string(1, c);
  return result;
}

// A state of nullopt leaves the key out, which is not the same as an empty state: without the key
// the line reads "Not Playing", with "" it shows the time.
TrackInfo record(std::optional<std::string> state, std::int64_t position, double duration) {
  platform::Dictionary entries{{"Player Position", platform::Value(position)},
                               {"Duration", platform::Value(duration)}};
  if (state) entries.set("Player State", *state);
  return TrackInfo(entries);
}

using MenuRefresh = AppDelegate;

TEST_F(MenuRefresh, TheTimeTextFollowsStateElapsedAndRoundedRemainingTime) {
  struct Case {
    TrackInfo info;
    std::string text;
  };
  // The expected remaining times fit a duration rounded to whole seconds, less the position: 217.5
  // becomes 218, and 218 - 83 = 135 is 2:15. At position 217, 217.4 leaves 0 and 217.5 leaves 1.
  // At 220 the result is 218 - 220 = -2, where rounding the difference of -2.5 away from zero
  // would give -3. A duration of 0.0 drops the part in parentheses.
  const std::vector<Case> cases = {
      {TrackInfo(), "Not Playing"},
      {record(std::nullopt, 83, 217.5), "Not Playing"},
      {record("Stopped", 83, 217.5), "Not Playing"},
      {record("Paused", 83, 217.5), clockText("1:23 (-2:15)")},
      {record("", 83, 0.0), clockText("1:23")},
      {record("", 217, 217.4), clockText("3:37 (-0:00)")},
      {record("", 217, 217.5), clockText("3:37 (-0:01)")},
      {record("", 220, 217.5), clockText("3:40 (-0:-2)")},
      {record("Playing", 3661, 7322.0), clockText("1:01:01 (-1:01:01)")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrackTimeLine::timeStringFromTrackInfo(c.info, bundle), c.text) << c.text;
  }

  // The word is looked up at the time of the call, so a changed table shows in the very next text.
  localization->table["Not Playing"] = "Keine Wiedergabe";
  EXPECT_EQ(TrackTimeLine::timeStringFromTrackInfo(TrackInfo(), bundle), "Keine Wiedergabe");
}

TEST_F(MenuRefresh, DurationsNoCountCanHoldReadAsTheNearestCount) {
  // Far beyond the range of a 64-bit integer, where a plain conversion from double is undefined in
  // C++.
  const double huge = 1e300;
  const auto text = TrackTimeLine::timeStringFromTrackInfo(record("", 0, huge), bundle);
  ASSERT_TRUE(text.has_value());
  // rfind with position 0 matches at the start alone, so this tests the beginning of the text and
  // leaves the digits of the huge count open.
  EXPECT_EQ(text->rfind(clockText("0:00 (-"), 0), 0u) << *text;
  // NaN is not handled like a duration of 0.0: the remaining part stays and counts as zero.
  const double nan = std::nan("");
  EXPECT_EQ(TrackTimeLine::timeStringFromTrackInfo(record("", 5, nan), bundle),
            clockText("0:05 (-0:00)"));
}

TEST_F(MenuRefresh, AnOpenMenuIsHighlightedAndCountsEachSecondWhileTheScrollStandsStill) {
  playing();
  player.track->name = "A Title Far Too Long For The Narrowest Width";
  // The long name and the narrow width together make the title scroll; without that the offsets
  // compared below would prove nothing.
  store->write("maxWidth", platform::Value(210.0));
  start();
  ASSERT_TRUE(view().isScrolling());
  clock.advance(1.0, runLoop);
  const double scrolled = view().topRowScrollOffset();

  player.requests.clear();
  openMenu();
  EXPECT_TRUE(view().highlighted());
  EXPECT_TRUE(controller().menuIsOpen());
  // Opening validates the time line, which queries; the timer's first firing is due at once.
  EXPECT_EQ(item("trackElapsedTime:").title(), clockText("1:23 (-2:15)"));
  EXPECT_FALSE(item("trackElapsedTime:").isEnabled());
  ASSERT_TRUE(controller().menuUpdateTimer());
  // Common mode lets the timer fire while the menu is being tracked; in the default mode the time
  // would stand still for as long as the menu is open.
  EXPECT_EQ(controller().menuUpdateTimer()->mode(), platform::TimerMode::Common);

  for (const auto& [position, text] : std::vector<std::pair<int, std::string>>{
           {84, "1:24 (-2:14)"}, {85, "1:25 (-2:13)"}, {86, "1:26 (-2:12)"}}) {
    // The position must change before the clock moves, since the tick reads it: 84 gives 218 - 84
    // = 134, or 2:14.
    player.position = position;
    clock.advance(1.0, runLoop);
    EXPECT_EQ(item("trackElapsedTime:").title(), clockText(text));
  }
  EXPECT_EQ(view().topRowScrollOffset(), scrolled) << "the scroll waits while the menu is tracked";

  closeMenu();
  EXPECT_FALSE(view().highlighted());
  EXPECT_FALSE(controller().menuIsOpen());
  EXPECT_FALSE(controller().menuUpdateTimer());
  const std::string shown = item("trackElapsedTime:").title();
  player.position = 100;
  clock.advance(2.0, runLoop);
  EXPECT_EQ(item("trackElapsedTime:").title(), shown) << "no refresh once closed";
  EXPECT_GT(view().topRowScrollOffset(), scrolled);
}

TEST_F(MenuRefresh, EveryRefreshIsOneFullQuery) {
  playing();
  start();
  player.requests.clear();
  controller().updateMenuTrackTime();
  EXPECT_EQ(player.requests, (std::vector<std::string>{
                                 "isRunning", "playerState", "currentTrack", "artist", "name",
                                 "album", "currentStreamTitle", "playerPosition", "duration"}));
  // Clearing the requests does not reset this count, so 2 is one query before the refresh and one
  // for it.
  EXPECT_EQ(player.applicationsMade, 2) << "a new player object for each query";
}

TEST_F(MenuRefresh, OpeningTwiceKeepsOneTimerAndClosingWithoutOneIsHarmless) {
  start();
  closeMenu();
  EXPECT_FALSE(view().highlighted());
  EXPECT_FALSE(controller().menuIsOpen());

  openMenu();
  // Holding the pointer keeps the timer alive after the controller lets it go, so isValid() can
  // still be asked after closing.
  const std::shared_ptr<platform::Timer> first = controller().menuUpdateTimer();
  controller().menuWillOpen(*interface->menu());
  EXPECT_EQ(controller().menuUpdateTimer(), first);
  EXPECT_TRUE(view().highlighted());

  platform::Menu other;
  controller().menuDidClose(other);
  EXPECT_TRUE(controller().menuIsOpen()) << "another menu's closing is not ours";
  closeMenu();
  EXPECT_FALSE(first->isValid());
  controller().menuWillOpen(other);
  EXPECT_FALSE(controller().menuIsOpen());
  EXPECT_FALSE(controller().menuUpdateTimer());
}

TEST_F(MenuRefresh, ANotificationRefreshesAnOpenMenuFromANewQueryAtOnce) {
  playing();
  start();
  player.requests.clear();
  postPlayerInfo({{"Name", platform::Value("Song")}});
  EXPECT_TRUE(player.requests.empty()) << "a closed menu makes no query";

  openMenu();
  player.requests.clear();
  player.position = 100;
  // The payload contradicts the player on purpose: 5 and "Stopped" against a queried position of
  // 100, which leaves 218 - 100 = 118, or 1:58.
  postPlayerInfo({{"Name", platform::Value("Song")},
                  {"Player Position", platform::Value(5)},
                  {"Player State", platform::Value("Stopped")}});
  EXPECT_EQ(player.requests.front(), "isRunning");
  EXPECT_EQ(item("trackElapsedTime:").title(), clockText("1:40 (-1:58)"))
      << "the time comes from the query, never from the payload";

  // Set before the notification is posted, because the refresh it causes asks the player again.
  player.running = false;
  workspace.post(
      "NSWorkspaceDidTerminateApplicationNotification",
      platform::Dictionary{{"NSApplicationBundleIdentifier", platform::Value("com.apple.iTunes")}});
  EXPECT_EQ(item("trackElapsedTime:").title(), "Not Playing");
}

}  // namespace
