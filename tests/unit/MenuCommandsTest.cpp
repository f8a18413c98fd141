/*
 * Runs menu commands against the whole program and checks how the view, the stored options and the
 * menu items agree afterwards. A command changes the view, and the new settings go to the store,
 * whose list of writes shows both their values and their order. Check marks, titles and enabled
 * states follow the current state when the menu validates, so tests call openMenu() or update()
 * before reading them. Options seeded in the store must be there before start(), which reads them;
 * the list of writes is then cleared so that it holds only what the command wrote.
 */
#include <cmath>

#include "AppDelegateFixture.h"

namespace {

using MenuCommands = AppDelegate;

// Commands whose items can carry a check mark. The order matters: the test of fresh defaults
// collects the checked ones in this order and compares the list as a whole.
const std::vector<std::string> kCheckedCommands = {
    "toggleShowArtist:",         "toggleShowAlbum:",
    "toggleTwoLineDisplay:",     "setTitleOnly:",
    "setTitleAndArtist:",        "setTitleArtistAlbum:",
    "setTitleAndArtistStacked:", "setTitleArtistAlbumStacked:",
    "setLargeViewWidth:",        "setMediumViewWidth:",
    "setSmallViewWidth:",        "toggleScrollLongText:",
    "toggleScrollWhilePaused:",  "toggleLaunchAtLogin:"};

// The layouts that exclude one another: at most one of these may be checked, and none when the
// view's settings match no layout.
const std::vector<std::string> kPresets = {
    "setTitleOnly:", "setTitleAndArtist:", "setTitleArtistAlbum:", "setTitleAndArtistStacked:",
    "setTitleArtistAlbumStacked:"};

TEST_F(MenuCommands, FreshDefaultsCheckTheirItemsAndEveryCommandItemIsEnabled) {
  start();
  openMenu();
  std::vector<std::string> on;
  for (const std::string& action : kCheckedCommands) {
    if (checked(action)) on.push_back(action);
    EXPECT_TRUE(item(action).isEnabled()) << action;
  }
  // Artist on, album off and one row together also make up a preset, which is why
  // setTitleAndArtist: is checked beside the plain artist toggle.
  EXPECT_EQ(
      on, (std::vector<std::string>{"toggleShowArtist:", "setTitleAndArtist:", "setLargeViewWidth:",
                                    "toggleScrollLongText:", "toggleScrollWhilePaused:"}));
  EXPECT_TRUE(item("launchITunes:").isEnabled());
  EXPECT_FALSE(item("trackElapsedTime:").isEnabled()) << "the time line only informs";
}

TEST_F(MenuCommands, TogglesFlipTheViewAndStoreWhatItReportsAtOnce) {
  start();
  choose("toggleShowAlbum:");
  choose("toggleShowArtist:");
  choose("toggleScrollLongText:");
  EXPECT_TRUE(view().showAlbum());
  EXPECT_FALSE(view().showArtist());
  EXPECT_FALSE(view().shouldScroll());
  // One write for each command and no others, so start-up with fresh defaults has stored nothing
  // either.
  EXPECT_EQ(store->writes,
            (std::vector<std::string>{"showAlbum=true", "showArtist=false", "scroll=false"}));

  interface->menu()->update();
  EXPECT_TRUE(checked("toggleShowAlbum:"));
  EXPECT_FALSE(checked("toggleShowArtist:"));
  EXPECT_FALSE(checked("toggleScrollLongText:"));
  for (const std::string& preset : kPresets) {
    EXPECT_FALSE(checked(preset)) << preset << ": album without artist matches no preset";
  }
}

TEST_F(MenuCommands, ScrollWhilePausedIsKeptAndOffersItselfOnlyWhileTextScrolls) {
  store->write("scrollWhilePaused", platform::Value(false));
  start();
  EXPECT_FALSE(view().scrollsWhilePaused()) << "read at start";
  store->writes.clear();
  choose("toggleScrollWhilePaused:");
  EXPECT_TRUE(view().scrollsWhilePaused());
  EXPECT_EQ(store->writes, (std::vector<std::string>{"scrollWhilePaused=true"}));
  interface->menu()->update();
  EXPECT_TRUE(checked("toggleScrollWhilePaused:"));

  choose("toggleScrollLongText:");
  interface->menu()->update();
  // Being enabled depends on whether text scrolls, the check mark on the stored choice, so the
  // item can be disabled and checked at once.
  EXPECT_FALSE(item("toggleScrollWhilePaused:").isEnabled());
  EXPECT_TRUE(checked("toggleScrollWhilePaused:")) << "the choice stays for when text scrolls";
}

// Another Lyrabar or an editor changes the display options in the file: the view follows, the
// menu's check marks with it, and nothing is written back.
TEST_F(MenuCommands, DisplayOptionsChangedElsewhereReachTheViewAndTheMenu) {
  start();
  store->changeElsewhere("showAlbum", platform::Value(true));
  store->changeElsewhere("viewStyle", platform::Value(2));
  store->changeElsewhere("maxWidth", platform::Value(300.0));
  store->changeElsewhere("scroll", platform::Value(false));
  EXPECT_TRUE(view().showAlbum());
  EXPECT_EQ(view().viewStyle(), 2);
  EXPECT_EQ(view().maxWidth(), 300.0);
  EXPECT_FALSE(view().shouldScroll());
  store->changeElsewhere("showArtist", platform::Value(false));
  EXPECT_FALSE(view().showArtist());
  // The artist was hidden just before, so seeing it again shows that a bad value brings back the
  // default and does not keep the last good value.
  store->changeElsewhere("showArtist", platform::Value("not a boolean"));
  EXPECT_TRUE(view().showArtist()) << "an unreadable value leaves the default";
  store->changeElsewhere("notOurs", platform::Value(1));
  // Following an outside change must not store it again; the key the program does not know causes
  // no write either.
  EXPECT_TRUE(store->writes.empty()) << testing::PrintToString(store->writes);

  openMenu();
  EXPECT_TRUE(checked("toggleShowAlbum:"));
  EXPECT_TRUE(checked("setMediumViewWidth:"));
  EXPECT_FALSE(checked("toggleScrollLongText:"));
}

TEST_F(MenuCommands, TheTwoRowSwitchGoesToTwoRowsFromAnyOtherStyleAndBackToOne) {
  // Style 1 is neither of the two styles the switch chooses between, so the stored style runs 1,
  // 2, 0 and never returns to 1.
  store->write("viewStyle", platform::Value(1));
  start();
  store->writes.clear();
  choose("toggleTwoLineDisplay:");
  EXPECT_EQ(view().viewStyle(), ViewStyleTwoLine);
  interface->menu()->update();
  EXPECT_TRUE(checked("toggleTwoLineDisplay:"));
  choose("toggleTwoLineDisplay:");
  EXPECT_EQ(view().viewStyle(), ViewStyleOneLine) << "not back to the plain style";
  EXPECT_EQ(store->writes, (std::vector<std::string>{"viewStyle=2", "viewStyle=0"}));
}

TEST_F(MenuCommands, TheTwoRowSwitchTurnsAHiddenArtistBackOnInBothDirections) {
  store->write("showArtist", platform::Value(false));
  start();
  store->writes.clear();
  choose("toggleTwoLineDisplay:");
  EXPECT_TRUE(view().showArtist());
  // The style is stored before the artist, and the same order holds on the way back to one row.
  EXPECT_EQ(store->writes, (std::vector<std::string>{"viewStyle=2", "showArtist=true"}));

  // Hidden again directly on the view, so that the second switch also has an artist to turn back
  // on.
  view().setShowArtist(false);
  store->writes.clear();
  choose("toggleTwoLineDisplay:");
  EXPECT_TRUE(view().showArtist());
  EXPECT_EQ(store->writes, (std::vector<std::string>{"viewStyle=0", "showArtist=true"}));
}

TEST_F(MenuCommands, EachPresetStoresItsLayoutInOrderAndAloneCarriesTheCheckMark) {
  struct Preset {
    std::string action;
    bool artist, album;
    std::int32_t style;
  };
  // Title and artist in one row and the same stacked differ only in the style, 0 against 2, so a
  // match has to compare all three settings.
  const std::vector<Preset> presets = {{"setTitleOnly:", false, false, 0},
                                       {"setTitleAndArtist:", true, false, 0},
                                       {"setTitleArtistAlbum:", true, true, 0},
                                       {"setTitleAndArtistStacked:", true, false, 2},
                                       {"setTitleArtistAlbumStacked:", true, true, 2}};
  start();
  for (const Preset& preset : presets) {
    store->writes.clear();
    choose(preset.action);
    EXPECT_EQ(view().showArtist(), preset.artist);
    EXPECT_EQ(view().showAlbum(), preset.album);
    EXPECT_EQ(view().viewStyle(), preset.style);
    const auto flag = [](bool b) { return b ? std::string("true") : std::string("false"); };
    // All three settings are written even where one keeps its value: the first preset stores
    // viewStyle=0 although the view already has one row.
    EXPECT_EQ(store->writes,
              (std::vector<std::string>{"showArtist=" + flag(preset.artist),
                                        "showAlbum=" + flag(preset.album),
                                        "viewStyle=" + std::to_string(preset.style)}))
        << preset.action;
    interface->menu()->update();
    for (const std::string& other : kPresets) {
      EXPECT_EQ(checked(other), other == preset.action) << preset.action << " then " << other;
    }
  }
}

TEST_F(MenuCommands, StyleOneCountsAsOneRowAndTwoRowsWithNothingButTheTitleMatchesNoPreset) {
  store->write("viewStyle", platform::Value(1));
  store->write("showArtist", platform::Value(false));
  start();
  openMenu();
  EXPECT_TRUE(checked("setTitleOnly:"));
  closeMenu();

  // Set on the view directly, because the menu's two-row switch would turn the artist back on and
  // so make a layout that does match a preset.
  view().setViewStyle(ViewStyleTwoLine);
  interface->menu()->update();
  for (const std::string& preset : kPresets) EXPECT_FALSE(checked(preset)) << preset;
}

TEST_F(MenuCommands, WidthsAreCheckedOnlyWhenEqualExactly) {
  // A width that belongs to none of the three items, so none may claim it as the nearest.
  store->write("maxWidth", platform::Value(400.0));
  start();
  interface->menu()->update();
  EXPECT_FALSE(checked("setLargeViewWidth:") || checked("setMediumViewWidth:") ||
               checked("setSmallViewWidth:"));

  store->writes.clear();
  choose("setMediumViewWidth:");
  EXPECT_EQ(view().maxWidth(), 300.0);
  EXPECT_EQ(store->writes, std::vector<std::string>{"maxWidth=300"});
  interface->menu()->update();
  EXPECT_TRUE(checked("setMediumViewWidth:"));
  EXPECT_FALSE(checked("setLargeViewWidth:") || checked("setSmallViewWidth:"));

  choose("setSmallViewWidth:");
  EXPECT_EQ(defaults.doubleForKey("maxWidth"), 210.0);
  // The next double above 210, the smallest step there is; a comparison with any tolerance would
  // still check the item.
  view().setMaxWidth(std::nextafter(210.0, 211.0));
  interface->menu()->update();
  EXPECT_FALSE(checked("setSmallViewWidth:")) << "a hair off is another width";
}

TEST_F(MenuCommands, ThePlayerItemSaysWhatAClickDoesAndIsDisabledWhenItCanDoNothing) {
  start();
  // The line as "title" or "title (disabled)", after a validation.
  const auto line = [&] {
    interface->menu()->update();
    const platform::MenuItem& launch = item("launchITunes:");
    return launch.title() + (launch.isEnabled() ? "" : " (disabled)");
  };
  EXPECT_EQ(line(), "Launch Music Player");
  // Stays false while the running player is tested below, which shows that raising a player does
  // not depend on being able to start one.
  launcher.canLaunch = false;
  EXPECT_EQ(line(), "Launch Music Player (disabled)") << "no application to start";

  playing();
  player.identity = "Tone Player";
  EXPECT_EQ(line(), "Show Tone Player") << "a running player is raised, never started";
  player.canRaise = false;
  EXPECT_EQ(line(), "Show Tone Player (disabled)");

  player.canRaise = true;
  // Without a name of its own the player gets the general one. That name and the format around it
  // are translated separately, so "Musik-Player" put into "%@ zeigen" gives "Musik-Player zeigen",
  // in the word order of the translation.
  player.identity.reset();
  localization->table["Music Player"] = "Musik-Player";
  localization->table["Show %@"] = "%@ zeigen";
  EXPECT_EQ(line(), "Musik-Player zeigen");

  player.installed = false;
  launcher.canLaunch = true;
  // Still English although "Music Player" has a translation by now: the launch title is looked up
  // as one whole text, which the table does not hold.
  EXPECT_EQ(line(), "Launch Music Player");
}

TEST_F(MenuCommands, ThePlayerCommandRevealsTheTrackThenAsksTheLauncher) {
  start();
  player.requests.clear();
  choose("launchITunes:");
  ASSERT_EQ(launcher.launches.size(), 1u) << "a player that does not run is started";
  EXPECT_EQ(launcher.launches[0].bundleIdentifier, "com.apple.iTunes");
  EXPECT_EQ(launcher.launches[0].options, 0u);

  playing();
  player.requests.clear();
  choose("launchITunes:");
  EXPECT_EQ(player.requests.back(), "reveal");
  // The launcher is asked for a running player too, so the count goes from one to two.
  EXPECT_EQ(launcher.launches.size(), 2u);
}

TEST_F(MenuCommands, BadStoredOptionsStillGiveAWorkingView) {
  struct Case {
    std::string key;
    platform::Value value;
  };
  // Covers wrong types, a negative number, numbers far outside the useful range and one that is
  // not a number. NaN needs care because every ordered comparison with it is false, so it can slip
  // past a plain range check.
  const std::vector<Case> cases = {
      {"viewStyle", platform::Value("two")},
      {"viewStyle", platform::Value(-7)},
      {"viewStyle", platform::Value(1e300)},
      {"maxWidth", platform::Value("wide")},
      {"maxWidth", platform::Value(-300.0)},
      {"maxWidth", platform::Value(1e308)},
      {"maxWidth", platform::Value(std::nan(""))},
      {"showArtist", platform::Value("perhaps")},
      {"scroll", platform::Value(42)},
  };
  // A playing track gives the view text to measure, so the width checked below comes from laying
  // out a title under the bad option.
  playing();
  for (const Case& c : cases) {
    store->write(c.key, c.value);
    start();
    const platform::Rect frame = view().frame();
    EXPECT_TRUE(std::isfinite(frame.size.width) && frame.size.width > 0)
        << c.key << " " << c.value.toText();
    EXPECT_EQ(frame.size.height, 22) << c.key;
    interface->menu()->update();
    // Ends this run before the next start(), and the key is removed so that each case meets one
    // bad option with the others at their defaults.
    interface.reset();
    store->remove(c.key);
  }
}

TEST_F(MenuCommands, AStoredStyleIsNarrowedTo32BitsNotClamped) {
  // 0x100000002 is 2 to the power 32 plus 2. Its low 32 bits are 2, the two-row style; clamping
  // would give 2147483647 instead.
  store->write("viewStyle", platform::Value(std::int64_t{0x100000002}));
  start();
  EXPECT_EQ(view().viewStyle(), ViewStyleTwoLine);
}

}  // namespace
