/*
 * Checks the edge, the screens and the hidden state of the status bar strip as stored settings,
 * menu choices, player notifications and an opening menu change them. PlacementHost stands in as
 * the bar's host and turns each change into a short text such as "bottom all hidden", which the
 * tests compare. Settings under test are stored before start(), while choices and notifications
 * follow it. Hiding needs two things at once, hideWhenIdle turned on and no title to show, and an
 * open menu suspends it.
 */
#include "AppDelegateFixture.h"

namespace {

using platform::StatusBarEdge;
using platform::StatusBarPlacement;
using platform::StatusBarScreens;

std::string describe(const StatusBarPlacement& placement) {
  std::string text = placement.edge == StatusBarEdge::Top ? "top" : "bottom";
  text += placement.screens == StatusBarScreens::Primary ? " primary" : " all";
  if (placement.hidden) text += " hidden";
  return text;
}

// Notes each placement the bar was given, and how it stood while a menu was up.
class PlacementHost : public RecordingHost {
 public:
  explicit PlacementHost(platform::StatusBar& bar) : RecordingHost(bar), mBar(bar) {}
  void statusBarPlacementDidChange() override { told.push_back(describe(mBar.placement())); }
  // Runs a whole menu session in one call: open, note the placement, run whileOpen, close. The
  // menu is therefore closed again when the click that opened it returns, and a test can act
  // during the session through whileOpen alone.
  void popUpMenu(platform::Menu& menu, platform::StatusItem&) override {
    menu.willOpen();
    // Read after willOpen(), so it holds what the strip looks like once the controller has reacted
    // to the opening.
    duringMenu.push_back(describe(mBar.placement()));
    if (whileOpen) whileOpen();
    menu.didClose();
  }
  std::vector<std::string> told;
  std::vector<std::string> duringMenu;
  std::function<void()> whileOpen;

 private:
  platform::StatusBar& mBar;
};

class PanelPlacementTest : public AppDelegate {
 protected:
  // The body runs after the members are built, so placementHost exists by the time the bar gets
  // its address.
  PanelPlacementTest() { bar.setHost(&placementHost); }
  // The body runs before placementHost is destroyed, so the bar, which belongs to the base fixture
  // and lives longer, is not left with a dangling pointer.
  ~PanelPlacementTest() override { bar.setHost(nullptr); }

  std::string placement() const { return describe(bar.placement()); }
  void play(const char* name) {
    postPlayerInfo({{"Player State", platform::Value("Playing")}, {"Name", platform::Value(name)}});
  }
  void playerQuits() {
    workspace.post("NSWorkspaceDidTerminateApplicationNotification",
                   platform::Dictionary{
                       {"NSApplicationBundleIdentifier", platform::Value("com.apple.iTunes")}});
  }
  // A second start's --open-menu: a click on the item, whether or not it is on screen.
  void openMenuFromOutside() {
    view().mouseDown(platform::MouseEvent{platform::MouseButton::Left, platform::Point{5, 5}});
  }
  std::vector<std::string> checkedPlacementItems() {
    // Updating the menu validates its lines, and that sets the check marks read below.
    interface->menu()->update();
    std::vector<std::string> on;
    // The result keeps this order, whatever order the choices were made in, so the expected lists
    // must be written in it too.
    for (const char* action : {"setEdgeTop:", "setEdgeBottom:", "setScreensPrimary:",
                               "setScreensAll:", "toggleHideWhenIdle:"}) {
      if (checked(action)) on.push_back(action);
    }
    return on;
  }

  PlacementHost placementHost{bar};
};

using Strings = std::vector<std::string>;

TEST_F(PanelPlacementTest, StoredValuesGiveTheCheckMarksAndThePlacementAndUnknownOnesTheDefault) {
  const struct {
    // nullopt leaves the key out of the store. "Bottom" with a capital is as unknown as "left" and
    // falls back to the top edge, so the match depends on case.
    std::optional<const char*> edge;
    std::optional<const char*> screens;
    bool hideWhenIdle;
    Strings checks;
    const char* placement;
  } cases[] = {
      {std::nullopt, std::nullopt, false, {"setEdgeTop:", "setScreensPrimary:"}, "top primary"},
      {"bottom", "all", false, {"setEdgeBottom:", "setScreensAll:"}, "bottom all"},
      {"top", "all", true, {"setEdgeTop:", "setScreensAll:", "toggleHideWhenIdle:"}, "top all"},
      {"left", "everywhere", false, {"setEdgeTop:", "setScreensPrimary:"}, "top primary"},
      {"Bottom", "", false, {"setEdgeTop:", "setScreensPrimary:"}, "top primary"},
  };
  playing();  // a title shows: hiding while idle does not come into it
  for (const auto& c : cases) {
    // Without this the values of one row would carry over into the next, and the first row could
    // not be trusted to test the defaults again after an edit of the table.
    for (const char* key : {"edge", "screens", "hideWhenIdle"}) store->remove(key);
    if (c.edge) store->write("edge", platform::Value(*c.edge));
    if (c.screens) store->write("screens", platform::Value(*c.screens));
    if (c.hideWhenIdle) store->write("hideWhenIdle", platform::Value(true));
    placementHost.told.clear();
    // The stored values take effect at a start, so the old interface goes and a new one reads
    // them.
    interface.reset();
    start();
    EXPECT_EQ(checkedPlacementItems(), c.checks) << c.placement;
    EXPECT_EQ(placement(), c.placement);
  }
}

TEST_F(PanelPlacementTest, EachChoiceIsKeptAndAppliedAtOnce) {
  // The rows build on one another and must stay in this order: "all" gives "bottom all" because
  // the first row has already moved the strip to the bottom.
  const struct {
    const char* action;
    const char* key;
    const char* stored;
    const char* placement;
  } cases[] = {
      {"setEdgeBottom:", "edge", "bottom", "bottom primary"},
      {"setScreensAll:", "screens", "all", "bottom all"},
      {"setEdgeTop:", "edge", "top", "top all"},
      {"setScreensPrimary:", "screens", "primary", "top primary"},
  };
  playing();
  start();
  EXPECT_EQ(defaults.stringForKey("edge"), "top") << "registered default";
  EXPECT_EQ(defaults.stringForKey("screens"), "primary");
  EXPECT_FALSE(defaults.boolForKey("hideWhenIdle"));
  for (const auto& c : cases) {
    placementHost.told.clear();
    choose(c.action);
    EXPECT_EQ(defaults.stringForKey(c.key), c.stored);
    // Comparing the whole list shows that one choice tells the host exactly once.
    EXPECT_EQ(placementHost.told, Strings{c.placement}) << c.action;
    interface->menu()->update();
    EXPECT_TRUE(checked(c.action));
  }
  placementHost.told.clear();
  choose("toggleHideWhenIdle:");
  EXPECT_TRUE(defaults.boolForKey("hideWhenIdle"));
  EXPECT_TRUE(placementHost.told.empty()) << "a title shows, so nothing changes";
}

TEST_F(PanelPlacementTest, HidesWhileOnlyTheNoteShowsAndComesBackWhenAPlayerPlays) {
  // Stored before start(), so that the first placement the host hears of is already the hidden
  // one.
  store->write("hideWhenIdle", platform::Value(true));
  start();
  EXPECT_EQ(placementHost.told, Strings{"top primary hidden"}) << "hidden before it first shows";

  play("Song");
  EXPECT_EQ(placement(), "top primary");
  postPlayerInfo({{"Player State", platform::Value("Paused")}, {"Name", platform::Value("Song")}});
  EXPECT_EQ(placement(), "top primary") << "a paused track still shows its title";
  postPlayerInfo({{"Player State", platform::Value("Stopped")}});
  EXPECT_EQ(placement(), "top primary hidden") << "no title: only the note would show";
  play("Song");
  // The player quits while a title shows, so it is the quitting that hides the strip, not an
  // earlier stop.
  playerQuits();
  EXPECT_EQ(placement(), "top primary hidden");

  // Turned off, the strip comes back though nothing plays; turned on, it goes again.
  choose("toggleHideWhenIdle:");
  EXPECT_EQ(placement(), "top primary");
  choose("toggleHideWhenIdle:");
  EXPECT_EQ(placement(), "top primary hidden");
}

TEST_F(PanelPlacementTest, OpeningTheMenuWhileHiddenShowsTheStripUntilItCloses) {
  store->write("hideWhenIdle", platform::Value(true));
  store->write("edge", platform::Value("bottom"));
  start();
  openMenuFromOutside();
  EXPECT_EQ(placementHost.duringMenu, Strings{"bottom primary"}) << "shown before the menu pops up";
  EXPECT_EQ(placement(), "bottom primary hidden") << "hidden again once it has closed";

  // A player that starts while the menu is up keeps the strip.
  placementHost.whileOpen = [this] { play("Song"); };
  // The song arrives between willOpen() and didClose(), so a title is there when the menu closes
  // and the strip has no reason to hide again.
  openMenuFromOutside();
  EXPECT_EQ(placement(), "bottom primary");

  // Without the option the menu changes nothing.
  placementHost.whileOpen = nullptr;
  // Quitting hides the strip and turning the option off brings it back; both tell the host, hence
  // the list is cleared before the menu opens.
  playerQuits();
  choose("toggleHideWhenIdle:");
  placementHost.told.clear();
  openMenuFromOutside();
  EXPECT_TRUE(placementHost.told.empty());
}

}  // namespace
