/*
 * Drives the launch-at-login switch and the first-launch question through the program's interface,
 * with a login items list and an alert panel the tests control. The question comes from
 * applicationDidFinishLaunching and is skipped once shownLaunchAtLoginPrompt is stored; its answer
 * edits the list. The switch takes its state from the list, and the tests update the menu before
 * they read the check mark.
 */
#include "AppDelegateFixture.h"

namespace {

// The launch-at-login switch in the menu and the question asked on the first launch.
class LoginItems : public AppDelegate {
 protected:
  const platform::FileURL program = platform::FileURL::fileURLWithPath("/opt/lyrabar");
  const platform::FileURL other = platform::FileURL::fileURLWithPath("/usr/bin/other");

  std::vector<std::optional<platform::FileURL>> entries() { return loginItems.list->locations(); }
  // Does both launch steps in one go. A test that must act between them, such as adding an
  // observer before the question is asked, makes the two calls itself.
  void launch() {
    start();
    interface->applicationDidFinishLaunching();
  }
};

TEST_F(LoginItems, TheSwitchFollowsTheListAndWritesNoPreference) {
  start();
  interface->menu()->update();
  EXPECT_FALSE(checked("toggleLaunchAtLogin:"));

  // Cleared after the start, so that the log holds what the switch itself writes.
  store->writes.clear();
  choose("toggleLaunchAtLogin:");
  EXPECT_EQ(entries(), (std::vector<std::optional<platform::FileURL>>{program}));
  // The list is the one record of this setting; a stored copy could disagree with it once another
  // program edits the list.
  EXPECT_TRUE(store->writes.empty());
  interface->menu()->update();
  EXPECT_TRUE(checked("toggleLaunchAtLogin:"));

  choose("toggleLaunchAtLogin:");
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(store->writes.empty());
}

TEST_F(LoginItems, TheCheckMarkFollowsAChangeMadeOutsideTheProgram) {
  start();
  // These edits go straight to the list, past the controller. The program comes second, so the
  // mark doesn't depend on its being first.
  loginItems.list->appendItem(other);
  loginItems.list->appendItem(program);
  interface->menu()->update();
  EXPECT_TRUE(checked("toggleLaunchAtLogin:"));
}

TEST_F(LoginItems, TheFirstLaunchAsksWithTheTranslatedTextsAndYesAddsTheProgram) {
  // One text is translated and the others are not, so the alert shows "Ja" beside "No": each text
  // is looked up separately and falls back to its own wording.
  localization->table["Yes"] = "Ja";
  bool storedBeforeTheListChanged = false;
  loginItems.list->appendItem(other);
  start();
  // The controller exists after start() and the question has not been asked yet, so this is the
  // point to begin watching.
  interface->launchAtLoginController().addObserver(
      this, "launchAtLogin", [&](const std::string&, platform::KeyValueObservable::Phase phase) {
        // WillChange comes just before the list is edited, so the flag read here shows whether it
        // was stored first.
        if (phase == platform::KeyValueObservable::Phase::WillChange) {
          storedBeforeTheListChanged = defaults.boolForKey("shownLaunchAtLoginPrompt");
        }
      });
  alerts.answer = platform::Alert::kDefaultReturn;
  interface->applicationDidFinishLaunching();

  ASSERT_EQ(alerts.shown.size(), 1u);
  const platform::Alert& alert = alerts.shown[0];
  EXPECT_EQ(alert.messageText, "Start Lyrabar when you log in?");
  EXPECT_EQ(alert.defaultButton, "Ja");
  EXPECT_EQ(alert.alternateButton, "No");
  EXPECT_EQ(alert.otherButton, std::nullopt);
  EXPECT_EQ(alert.informativeText,
            "Would you like Lyrabar to start automatically when you log in? This setting can also "
            "be changed from the Options sub-menu.");
  EXPECT_TRUE(defaults.boolForKey("shownLaunchAtLoginPrompt"));
  EXPECT_TRUE(storedBeforeTheListChanged) << "the answer is remembered before the list changes";
  EXPECT_EQ(entries(), (std::vector<std::optional<platform::FileURL>>{program, other}));
  // The handler refers to a local variable of this test, so it must be gone before the test body
  // ends.
  interface->launchAtLoginController().removeObserver(this, "launchAtLogin");
}

TEST_F(LoginItems, AnyAnswerButYesTakesTheProgramOutEvenWhenItWasIn) {
  for (int answer : {platform::Alert::kAlternateReturn, platform::Alert::kOtherReturn}) {
    // The previous pass stored the flag; without this removal the second launch would ask nothing
    // and its answer would go untested.
    store->remove("shownLaunchAtLoginPrompt");
    loginItems.list->appendItem(program);
    alerts.answer = answer;
    launch();
    EXPECT_TRUE(defaults.boolForKey("shownLaunchAtLoginPrompt")) << answer;
    EXPECT_TRUE(entries().empty()) << answer;
    // Ends this launch so that the next pass starts with a new interface.
    interface.reset();
  }
}

TEST_F(LoginItems, LaterLaunchesAskNothingAndLeaveTheListAlone) {
  store->write("shownLaunchAtLoginPrompt", platform::Value(true));
  loginItems.list->appendItem(program);
  launch();
  EXPECT_TRUE(alerts.shown.empty());
  EXPECT_EQ(entries(), (std::vector<std::optional<platform::FileURL>>{program}));
}

TEST_F(LoginItems, WithoutALoginItemsListTheSwitchIsOffAndHarmless) {
  struct NoList : platform::SharedFileListFactory {
    std::shared_ptr<platform::SharedFileList> createSessionLoginItems() override { return nullptr; }
  } none;
  platform::Platform bare{runLoop,   defaults, bundle,   bar,    defaultCenter, distributed,
                          workspace, player,   launcher, alerts, none,          {}};
  MainInterface lonely(bare);
  lonely.awakeFromNib();
  lonely.applicationDidFinishLaunching();
  lonely.menu()->update();
  // The flag is stored even though there is no list to change, so the next launch won't ask again.
  EXPECT_TRUE(defaults.boolForKey("shownLaunchAtLoginPrompt"));
}

}  // namespace
