#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/MemorySettingsStore.h"
#include "support/LaunchAtLoginController.h"
#include "tests/doubles/ManualClock.h"
#include "tests/doubles/MemorySharedFileList.h"
#include "tests/doubles/ScriptedAlertPanel.h"
#include "tests/doubles/ScriptedPlayer.h"
#include "tests/doubles/ScriptedWorkspace.h"

namespace {

using platform::FileURL;

// Hands out the same list on each call, so a test can edit the very list the controller holds and
// play the part of another program.
class MemoryLoginItems : public platform::SharedFileListFactory {
 public:
  std::shared_ptr<platform::MemorySharedFileList> list =
      std::make_shared<platform::MemorySharedFileList>();
  std::shared_ptr<platform::SharedFileList> createSessionLoginItems() override { return list; }
};

// The fixture's bundle is built with this path, which is why appURL() is expected to equal it.
const FileURL kApp = FileURL::fileURLWithPath("/opt/Lyrabar/bin/lyrabar");
const FileURL kOther = FileURL::fileURLWithPath("/usr/bin/other");

class LaunchAtLoginControllerTest : public ::testing::Test {
 protected:
  using Locations = std::vector<std::optional<FileURL>>;

  std::unique_ptr<LaunchAtLoginController> makeController() {
    // The raw pointer taken below stays valid after the return, because moving the unique_ptr
    // hands over ownership and leaves the controller at the same address.
    auto made = std::make_unique<LaunchAtLoginController>(platform);
    // Each announcement with what the property reads at that moment.
    made->addObserver(
        this, LaunchAtLoginController::kLaunchAtLoginKey,
        [this, raw = made.get()](const std::string&, Phase phase) {
          // Reading the property inside the callback shows whether the list had already changed.
          // Enabling from off logs "will off" then "did on", whereas a change found in the list
          // afterwards logs the new state in both phases.
          announcements.push_back(std::string(phase == Phase::WillChange ? "will " : "did ") +
                                  (raw->launchAtLogin() ? "on" : "off"));
        });
    return made;
  }
  // Prepares the list before a test acts on it. The appends leave a change report waiting on the
  // loop, so the loop is run and the log cleared, or that report would mix with the announcements
  // under test. A nullopt makes an entry without a location.
  void fill(const Locations& locations) {
    for (const auto& location : locations) list().appendItem(location);
    runTimers();
    announcements.clear();
  }
  platform::MemorySharedFileList& list() { return *loginItems.list; }
  // Advancing by zero fires what is already due without moving the time.
  void runTimers() { clock.advance(0, runLoop); }

  using Phase = platform::KeyValueObservable::Phase;

  // The declaration order matters from here on: members are built top to bottom, so the run loop
  // gets a finished clock and the platform gets finished parts. The controller comes last because
  // makeController() needs the platform and its observer writes to announcements; it is also
  // destroyed first, while those still exist.
  platform::ManualClock clock;
  platform::RunLoop runLoop{clock};
  platform::UserDefaults defaults{std::make_shared<platform::MemorySettingsStore>()};
  platform::Bundle bundle{platform::Dictionary{}, kApp.path(), nullptr};
  platform::StatusBar bar;
  platform::NotificationCenter defaultCenter, distributed, workspace;
  platform::ScriptedPlayer player{"org.example.player"};
  platform::ScriptedWorkspace launcher;
  platform::ScriptedAlertPanel alerts;
  MemoryLoginItems loginItems;
  platform::Platform platform{runLoop,   defaults, bundle,   bar,    defaultCenter, distributed,
                              workspace, player,   launcher, alerts, loginItems,    {}};
  std::vector<std::string> announcements;
  std::unique_ptr<LaunchAtLoginController> controller = makeController();
};

TEST_F(LaunchAtLoginControllerTest, EnablingPutsTheProgramFirstAndOnlyWhenItIsMissing) {
  fill({kOther, std::nullopt});
  EXPECT_EQ(controller->appURL(), kApp);
  EXPECT_FALSE(controller->launchAtLogin());
  controller->setLaunchAtLogin(true);
  // The new entry goes in front, and the others keep their order, including the one without a
  // location.
  EXPECT_EQ(list().locations(), (Locations{kApp, kOther, std::nullopt}));
  EXPECT_TRUE(controller->launchAtLogin());
  // The program is already listed, so a second enable must not add a duplicate.
  controller->setLaunchAtLogin(true);
  EXPECT_EQ(list().locations(), (Locations{kApp, kOther, std::nullopt}));
}

TEST_F(LaunchAtLoginControllerTest, DisablingRemovesOnlyTheFirstEntryForTheProgram) {
  fill({std::nullopt, kOther, kApp, kOther, kApp});
  EXPECT_TRUE(controller->launchAtLogin());
  // One call takes out one entry: of the program's entries at positions 2 and 4, the one at 2
  // goes, and the other moves up to position 3.
  controller->setLaunchAtLogin(false);
  EXPECT_EQ(list().locations(), (Locations{std::nullopt, kOther, kOther, kApp}));
  EXPECT_TRUE(controller->launchAtLogin()) << "the second entry still starts it";
  controller->setLaunchAtLogin(false);
  EXPECT_EQ(list().locations(), (Locations{std::nullopt, kOther, kOther}));
  EXPECT_FALSE(controller->launchAtLogin());
  // With no entry left to remove, disabling leaves the list as it is.
  controller->setLaunchAtLogin(false);
  EXPECT_EQ(list().locations(), (Locations{std::nullopt, kOther, kOther}));
}

TEST_F(LaunchAtLoginControllerTest, OnlyTheExactSameLocationCounts) {
  // Locations are compared as written: a trailing slash, dot segments, another letter case, a
  // doubled slash, a relative path and a trailing space each make a different location. The
  // entries pile up in the list from one pass to the next.
  for (const std::string path :
       {"/opt/Lyrabar/bin/lyrabar/", "/opt/Lyrabar/bin/../bin/lyrabar", "/opt/lyrabar/bin/lyrabar",
        "//opt/Lyrabar/bin/lyrabar", "lyrabar", "/opt/Lyrabar/bin/lyrabar "}) {
    list().appendItem(FileURL::fileURLWithPath(path));
    EXPECT_FALSE(controller->launchAtLogin()) << path;
  }
  list().appendItem(kApp);
  list().appendItem(kApp);
  const auto found = controller->findItemWithURL(kApp, &list());
  ASSERT_NE(found, nullptr);
  // The six near misses take positions 0 to 5, so the two real entries sit at 6 and 7. Comparing
  // identifiers tells them apart, which their equal locations could not.
  EXPECT_EQ(found->identifier(), list().copySnapshot()[6]->identifier())
      << "the first match in list order";
}

TEST_F(LaunchAtLoginControllerTest, AbsentURLOrListFindsNothingAndChangesNothing) {
  fill({kApp});
  EXPECT_EQ(controller->findItemWithURL(std::nullopt, &list()), nullptr);
  EXPECT_EQ(controller->findItemWithURL(kApp, nullptr), nullptr);
  EXPECT_FALSE(controller->willLaunchAtLogin(std::nullopt));
  // Without a URL there is nothing to add or to look for, so both directions leave the existing
  // entry in place.
  controller->setLaunchAtLoginForURL(true, std::nullopt);
  controller->setLaunchAtLoginForURL(false, std::nullopt);
  EXPECT_EQ(list().locations(), (Locations{kApp}));
}

TEST_F(LaunchAtLoginControllerTest, WithoutAListItReadsOffAndStillAnnounces) {
  struct NoLists : platform::SharedFileListFactory {
    std::shared_ptr<platform::SharedFileList> createSessionLoginItems() override { return nullptr; }
  } noLists;
  // Shares the fixture's parts except for the factory, which gives no list. The factory and this
  // platform are declared before the controller that uses them, so they outlive it.
  platform::Platform bare{runLoop,   defaults, bundle,   bar,    defaultCenter, distributed,
                          workspace, player,   launcher, alerts, noLists,       {}};
  LaunchAtLoginController listless(bare);
  int announced = 0;
  listless.addObserver(this, LaunchAtLoginController::kLaunchAtLoginKey,
                       [&](const std::string&, Phase) { ++announced; });
  EXPECT_EQ(listless.loginItems(), nullptr);
  listless.setLaunchAtLogin(true);
  EXPECT_FALSE(listless.launchAtLogin());
  // One call gives two announcements, WillChange and DidChange, though there is no list to edit.
  EXPECT_EQ(announced, 2);
}

TEST_F(LaunchAtLoginControllerTest, SettingAnnouncesAroundTheChangeEvenWhenNothingChanges) {
  controller->setLaunchAtLogin(true);
  controller->setLaunchAtLogin(true);
  // Both calls announce a pair. The second finds the program listed and adds nothing, so its
  // WillChange already reads on.
  EXPECT_EQ(announcements, (std::vector<std::string>{"will off", "did on", "will on", "did on"}));
}

TEST_F(LaunchAtLoginControllerTest, ListChangesAnnounceOnceBackInTheDefaultMode) {
  // Two changes by someone else before the loop comes round make one announcement.
  list().appendItem(kOther);
  list().appendItem(kApp);
  EXPECT_TRUE(announcements.empty()) << "reported on the run loop, not from inside the change";
  runTimers();
  // The list was edited before the loop ran, so the property reads on in both phases; an observer
  // can't learn the old value from this kind of announcement.
  EXPECT_EQ(announcements, (std::vector<std::string>{"will on", "did on"}));

  announcements.clear();
  runLoop.setCurrentMode(platform::RunLoopMode::EventTracking);
  // The setter announces at once in any mode, and its edit also queues a report from the list.
  // Clearing the log afterwards leaves just the queued one to be observed.
  controller->setLaunchAtLogin(false);
  announcements.clear();
  clock.advance(5, runLoop);
  EXPECT_TRUE(announcements.empty()) << "held while a menu is tracked";
  runLoop.setCurrentMode(platform::RunLoopMode::Default);
  runTimers();
  // The held report arrives after the mode returns to default. The entry was gone long before,
  // hence off in both phases.
  EXPECT_EQ(announcements, (std::vector<std::string>{"will off", "did off"}));
}

TEST_F(LaunchAtLoginControllerTest, TheRegistrationLastsAsLongAsTheControllerHoldsTheList) {
  EXPECT_EQ(list().observerCount(), 1u);
  auto replacement = std::make_shared<platform::MemorySharedFileList>();
  // Replacing the list must move the registration: the old list goes from one observer to none and
  // the new one gains one. The fixture still owns the old list, so its count can be read
  // afterwards.
  controller->setLoginItems(replacement);
  EXPECT_EQ(list().observerCount(), 0u) << "the old list no longer calls this controller";
  EXPECT_EQ(replacement->observerCount(), 1u);
  replacement->appendItem(kApp);
  runTimers();
  EXPECT_EQ(announcements, (std::vector<std::string>{"will on", "did on"}));

  // A change waiting on the loop when the controller ends is not delivered to it.
  replacement->appendItem(kOther);
  controller.reset();
  EXPECT_EQ(replacement->observerCount(), 0u);
  announcements.clear();
  // The append above queued a report, and the controller was destroyed before the loop ran.
  // Running the loop now must not call into the destroyed object.
  runTimers();
  EXPECT_TRUE(announcements.empty());
}

}  // namespace
