/*
 * Runs the interface against a fixture whose player logs its requests, and checks what the menu
 * lines and the status view then show. Stored preferences, the bundle and the player's state are
 * set up first, start() then builds the interface and runs a first query, and notifications posted
 * afterwards change what is shown. In the lists from trackLines() a dash marks a hidden line, in
 * the order name, artist, album, stream title. The last tests pin the order of steps during
 * start-up and updates.
 */
#include <algorithm>
#include <functional>

#include "AppDelegateFixture.h"

namespace {

TEST_F(AppDelegate, FirstStartAppliesTheRegisteredDefaultsWithoutStoringThem) {
  start();
  EXPECT_EQ(view().viewStyle(), ViewStyleOneLine);
  EXPECT_EQ(view().maxWidth(), 500.0);
  EXPECT_TRUE(view().showArtist());
  EXPECT_FALSE(view().showAlbum());
  EXPECT_TRUE(view().shouldScroll());
  EXPECT_FALSE(defaults.boolForKey("shownLaunchAtLoginPrompt"));
  // The values above must come from registration alone. Had start-up written them out, they would
  // look like the user's own choices from then on.
  EXPECT_TRUE(store->contents().empty());
}

TEST_F(AppDelegate, StoredPreferencesWinOverTheDefaults) {
  store->write("viewStyle", platform::Value(2));
  store->write("maxWidth", platform::Value(300.0));
  store->write("showAlbum", platform::Value(true));
  // A switch stored as text must still read as off. Treating a non-empty string as true would
  // leave scrolling on and fail the last check.
  store->write("scroll", platform::Value("false"));
  start();
  EXPECT_EQ(view().viewStyle(), ViewStyleTwoLine);
  EXPECT_EQ(view().maxWidth(), 300.0);
  EXPECT_TRUE(view().showAlbum());
  EXPECT_FALSE(view().shouldScroll());
}

TEST_F(AppDelegate, AStoredWidthTooNarrowToShowAnythingIsReadAsTheSmallestThatDoes) {
  // stored width, the view's width limit, whether stderr says so
  const struct {
    double stored;
    double applied;
    bool said;
  } cases[] = {{3, 50, true},     {49.5, 50, true}, {50, 50, false},
               {210, 210, false}, {0, 0, false},    {-20, -20, false}};
  // Only widths above 0 and below 50 are raised: 49.5 becomes 50 with a message, 50 passes
  // silently, and 0 and -20 reach the view unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    store->write("maxWidth", platform::Value(c.stored));
    testing::internal::CaptureStderr();
    start();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(view().maxWidth(), c.applied);
    // Counting line ends pins the message to exactly one line when the width was raised and to
    // silence otherwise.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.said ? 1 : 0) << said;
    // Only read so: the file keeps what the user wrote until a width is chosen.
    EXPECT_EQ(store->read("maxWidth")->toDouble(), c.stored);
    // Taking the interface down here lets the next round start from the newly stored width, with
    // no earlier instance still subscribed.
    interface.reset();
  }
}

TEST_F(AppDelegate, AtTheSmallestWidthTheNoteShowsWhole) {
  store->write("maxWidth", platform::Value(3.0));
  // The stored 3 is raised to 50, which prints a message; it is captured and dropped to keep the
  // test output quiet.
  testing::internal::CaptureStderr();
  start();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(view().topRow()->string(), "\u266B");
  EXPECT_FALSE(view().scrollsTopRow());
  EXPECT_GT(view().frame().size.width, 10);
}

TEST_F(AppDelegate, ThePlayerNotRunningIsAskedOnlyWhetherItRunsAndIsNotStarted) {
  start();
  // The whole log is compared, so a further request of another kind, or even a second isRunning,
  // fails the test.
  EXPECT_EQ(player.requests, std::vector<std::string>{"isRunning"});
  EXPECT_FALSE(player.running);
  EXPECT_EQ(trackLines(), (std::vector<std::string>{"-", "-", "-", "-"}));
  EXPECT_EQ(view().topRow()->string(), "\u266B");

  player.installed = false;
  // A player that is not installed gives an absent record, which is not the same as a record with
  // empty fields.
  EXPECT_TRUE(controller().fetchTrackInfo().isAbsent());
}

TEST_F(AppDelegate, TheQueryAsksInOrderAndRecordsWhatThePlayerSays) {
  playing();
  player.streamTitle = "On Air";
  start();
  // Start-up has already queried the player once, so the log is emptied to leave only the requests
  // of the explicit fetch below.
  player.requests.clear();
  const TrackInfo info = controller().fetchTrackInfo();
  EXPECT_EQ(player.requests, (std::vector<std::string>{
                                 "isRunning", "playerState", "currentTrack", "artist", "name",
                                 "album", "currentStreamTitle", "playerPosition", "duration"}));
  // A playing track is recorded with an empty state text. The position is expected as the integer
  // 83, the duration as the fraction 217.5.
  EXPECT_EQ(*info.entries(),
            (platform::Dictionary{{"Player State", platform::Value("")},
                                  {"Artist", platform::Value("Artist")},
                                  {"Name", platform::Value("Song")},
                                  {"Album", platform::Value("Album")},
                                  {"Stream Title", platform::Value("On Air")},
                                  {"Player Position", platform::Value(std::int64_t{83})},
                                  {"Duration", platform::Value(217.5)}}));
}

TEST_F(AppDelegate, PlayerStateCodesMapToTheirTexts) {
  start();
  // Two of the codes differ only in the case of their last letter, p or P, so a comparison that
  // ignored case would call both of them paused. Codes without a text of their own, 0 included,
  // give an empty string.
  const std::vector<std::pair<std::uint32_t, std::string>> cases = {
      {platform::fourCharCode("kPSS"), "Stopped"},
      {platform::fourCharCode("kPSp"), "Paused"},
      {platform::fourCharCode("kPSP"), ""},
      {platform::fourCharCode("kPSf"), ""},
      {0, ""}};
  for (const auto& [code, text] : cases) {
    playing(code);
    EXPECT_EQ(controller().fetchTrackInfo().text("Player State"), text) << code;
  }
}

TEST_F(AppDelegate, WithoutACurrentTrackOnlyStatePositionAndAZeroDurationAreRecorded) {
  playing();
  player.track.reset();
  start();
  player.requests.clear();
  const TrackInfo info = controller().fetchTrackInfo();
  // With no track there is nothing to ask for artist, name, album or duration. The stream title is
  // still requested but leaves no entry, while the duration is entered as 0.0 without a request.
  EXPECT_EQ(player.requests, (std::vector<std::string>{"isRunning", "playerState", "currentTrack",
                                                       "currentStreamTitle", "playerPosition"}));
  EXPECT_EQ(*info.entries(),
            (platform::Dictionary{{"Player State", platform::Value("")},
                                  {"Player Position", platform::Value(std::int64_t{83})},
                                  {"Duration", platform::Value(0.0)}}));
}

TEST_F(AppDelegate, AnEmptyArtistIsKeptAsEmptyAndHidesItsLine) {
  playing();
  player.track->artist = "";
  start();
  // An empty artist stays in the record as an empty text instead of being left out. The menu
  // treats it like a missing one and hides the line.
  EXPECT_EQ(controller().fetchTrackInfo().text("Artist"), "");
  EXPECT_EQ(trackLines(), (std::vector<std::string>{"Song", "-", "Album", "-"}));
}

TEST_F(AppDelegate, TheVersionLineUsesTheTranslatedFormat) {
  start();
  EXPECT_EQ(versionLine(), "Lyrabar 2.1");

  // The translation decides the wording around the placeholder, and 2.1 takes the place of %@. The
  // interface is built anew so that its line is made from the changed table.
  localization->table["Lyrabar %@"] = "Lyrabar, Version %@";
  interface.reset();
  start();
  EXPECT_EQ(versionLine(), "Lyrabar, Version 2.1");
}

TEST_F(AppDelegate, TheViewIsInstalledOnlyOnceItShowsTheFirstQuerysTrack) {
  playing();
  start();
  ASSERT_FALSE(host.installed.empty());
  // The first entry the host noted already carries the song, so the bar never showed a view that
  // was still waiting for its track.
  EXPECT_EQ(host.installed.front(), "Song 22");
  EXPECT_EQ(view().topRow()->string(), "Song  Artist");
}

TEST_F(AppDelegate, ANotificationReachesTheMenuAndTheViewAsItCameWithoutAQuery) {
  start();
  player.requests.clear();
  postPlayerInfo({{"Name", platform::Value("New Song")},
                  {"Artist", platform::Value("New Artist")},
                  {"Player State", platform::Value("Paused")},
                  {"Rating", platform::Value(80)},
                  {"Location", platform::Value("file:///x")}});
  // The log was emptied after start-up, so a query made in answer to the notification would appear
  // here. The payload alone has to supply the names and the pause icon; its rating and location
  // have no line to fill.
  EXPECT_TRUE(player.requests.empty());
  EXPECT_EQ(trackLines(), (std::vector<std::string>{"New Song", "New Artist", "-", "-"}));
  EXPECT_EQ(view().name(), "New Song");
  EXPECT_TRUE(view().showsPauseIcon());
}

TEST_F(AppDelegate, TrackLinesShowNonEmptyValuesAndHiddenLinesKeepTheirTitles) {
  start();
  postPlayerInfo({{"Name", platform::Value("N")},
                  {"Artist", platform::Value("A")},
                  {"Album", platform::Value("L")},
                  {"Stream Title", platform::Value("S")}});
  EXPECT_EQ(trackLines(), (std::vector<std::string>{"N", "A", "L", "S"}));
  interface->menu()->update();
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& line = menu().items()[i];
    EXPECT_TRUE(line->isInformational() && !line->isEnabled()) << "read, never chosen: " << i;
  }

  // An album that is empty and a stream title that is missing both hide their lines. Their old
  // titles L and S stay behind, as the trackTitles() check shows.
  postPlayerInfo({{"Name", platform::Value("N2")},
                  {"Artist", platform::Value("A2")},
                  {"Album", platform::Value("")}});
  EXPECT_EQ(trackLines(), (std::vector<std::string>{"N2", "A2", "-", "-"}));
  EXPECT_EQ(trackTitles(), (std::vector<std::string>{"N2", "A2", "L", "S"}));

  // A name that is a number does not count as text, so 7 hides the line instead of being shown as
  // a digit.
  postPlayerInfo({{"Album", platform::Value("L3")}, {"Name", platform::Value(7)}});
  EXPECT_EQ(trackLines(), (std::vector<std::string>{"-", "-", "L3", "-"}));
}

TEST_F(AppDelegate, OnlyThePlayersEndEmptiesTheMenuAndTheView) {
  playing();
  start();
  ASSERT_EQ(trackLines(), (std::vector<std::string>{"Song", "Artist", "Album", "-"}));

  // These three posts must change nothing: another program's end, the right identifier in the
  // wrong case, and a notification with no payload at all.
  workspace.post(
      "NSWorkspaceDidTerminateApplicationNotification",
      platform::Dictionary{{"NSApplicationBundleIdentifier", platform::Value("org.other")}});
  workspace.post(
      "NSWorkspaceDidTerminateApplicationNotification",
      platform::Dictionary{{"NSApplicationBundleIdentifier", platform::Value("COM.APPLE.ITUNES")}});
  workspace.post("NSWorkspaceDidTerminateApplicationNotification");
  EXPECT_EQ(trackLines(), (std::vector<std::string>{"Song", "Artist", "Album", "-"}));

  workspace.post(
      "NSWorkspaceDidTerminateApplicationNotification",
      platform::Dictionary{{"NSApplicationBundleIdentifier", platform::Value("com.apple.iTunes")}});
  EXPECT_EQ(trackLines(), (std::vector<std::string>{"-", "-", "-", "-"}));
  EXPECT_EQ(view().name(), std::nullopt);
  EXPECT_EQ(view().topRow()->string(), "\u266B");
}

TEST_F(AppDelegate, TeardownUnsubscribesAndTakesTheItemOffTheBar) {
  start();
  ASSERT_EQ(bar.items().size(), 1u);
  interface.reset();
  EXPECT_EQ(distributed.observerCount(), 0u);
  EXPECT_EQ(workspace.observerCount(), 0u);
  EXPECT_TRUE(bar.items().empty());
  postPlayerInfo({{"Name", platform::Value("After")}});  // nobody left to call
}

}  // namespace

namespace {

TEST_F(AppDelegate, ALineIsShownBeforeItTakesItsNewTitle) {
  start();
  platform::MenuItem& name = *interface->menu()->items()[0];
  ASSERT_TRUE(name.isHidden());
  std::vector<std::string> seen;
  // Each menu change records the line's visibility and title at that moment. Setting the title
  // before unhiding would leave a "hidden Song" entry.
  interface->menu()->setChangeHandler(
      [&] { seen.push_back(std::string(name.isHidden() ? "hidden " : "shown ") + name.title()); });
  postPlayerInfo({{"Name", platform::Value("Song")}});
  // The handler refers to locals of this test, while the menu belongs to the fixture and outlives
  // them, so it is removed before they go.
  interface->menu()->setChangeHandler(nullptr);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "hidden Song"), 0)
      << "a hidden line never carries the new title";
  EXPECT_EQ(seen.back(), "shown Song");
}

TEST_F(AppDelegate, TheNotificationsAreSubscribedOnlyOnceTheViewIsInstalled) {
  playing();
  std::vector<std::size_t> observersAtInstall;
  // Watches the bar and, at each change, notes how many observers exist once an item has a view.
  struct Probe : platform::StatusBarHost {
    std::function<void()> changed;
    void statusItemsDidChange() override { changed(); }
    void statusItemNeedsDisplay(platform::StatusItem&) override {}
    void popUpMenu(platform::Menu&, platform::StatusItem&) override {}
  } probe;
  probe.changed = [&] {
    for (const auto& statusItem : bar.items()) {
      if (statusItem->view()) observersAtInstall.push_back(distributed.observerCount());
    }
  };
  bar.setHost(&probe);
  // Built by hand instead of through start(), so that the observers can be counted between
  // construction and awakeFromNib().
  interface = std::make_unique<MainInterface>(platform);
  const std::size_t before = distributed.observerCount();  // the interface's own helpers
  interface->awakeFromNib();
  ASSERT_FALSE(observersAtInstall.empty());
  EXPECT_EQ(observersAtInstall.front(), before);
  EXPECT_EQ(distributed.observerCount(), before + 1);
  // The probe is a local and the bar is not, so the fixture's host goes back in before the probe
  // is destroyed.
  bar.setHost(&host);
}

TEST_F(AppDelegate, APlayerNotificationWithoutPayloadEmptiesTheMenuAndTheView) {
  playing();
  start();
  ASSERT_EQ(trackLines(), (std::vector<std::string>{"Song", "Artist", "Album", "-"}));
  // Unlike a termination notice without payload, which is ignored, a player notification without
  // one counts as having no track.
  distributed.post("com.apple.iTunes.playerInfo");
  EXPECT_EQ(trackLines(), (std::vector<std::string>{"-", "-", "-", "-"}));
  EXPECT_EQ(view().topRow()->string(), "\u266B");
}

TEST_F(AppDelegate, WithoutAVersionEntryTheVersionLineNamesTheProgram) {
  bundle = platform::Bundle(platform::Dictionary{}, "/opt/lyrabar", localization);
  start();
  // Without a version the line is the bare program name, not a format with its placeholder left
  // open.
  EXPECT_EQ(versionLine(), "Lyrabar");
}

}  // namespace
