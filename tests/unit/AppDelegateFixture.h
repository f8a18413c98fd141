#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MainInterface.h"
#include "platform/foundation/MemorySettingsStore.h"
#include "tests/doubles/ManualClock.h"
#include "tests/doubles/MemorySharedFileList.h"
#include "tests/doubles/ScriptedAlertPanel.h"
#include "tests/doubles/ScriptedPlayer.h"
#include "tests/doubles/ScriptedWorkspace.h"

// Lines shared by the controller's tests: a program started on in-memory services, a scripted
// player, launcher, alert and login items, and a hand-driven clock.

class MapLocalization : public platform::Localization {
 public:
  // Filled by the test. A key that is not in it gives nullopt, which differs from a translation
  // that is empty.
  std::map<std::string, std::string> table;
  std::optional<std::string> translate(const std::string& key) const override {
    auto found = table.find(key);
    if (found == table.end()) return std::nullopt;
    return found->second;
  }
};

// Hands out one in-memory login-items list, or none once told the list cannot be had.
class MemoryLoginItems : public platform::SharedFileListFactory {
 public:
  // Shared, so the test can look into the very list the program was given. Resetting it to null is
  // how the list is made unavailable.
  std::shared_ptr<platform::MemorySharedFileList> list =
      std::make_shared<platform::MemorySharedFileList>();
  std::shared_ptr<platform::SharedFileList> createSessionLoginItems() override { return list; }
};

// Remembers every write, in order, as "key=value".
class RecordingSettingsStore : public platform::MemorySettingsStore {
 public:
  std::vector<std::string> writes;
  void write(const std::string& key, const platform::Value& value) override {
    platform::MemorySettingsStore::write(key, value);
    writes.push_back(key + "=" + value.toText());
  }
  void setChangeHandler(ChangeHandler handler) override { mChanged = std::move(handler); }
  // As another instance or an editor changes the file: stored, and told, but no write of ours.
  void changeElsewhere(const std::string& key, const platform::Value& value) {
    platform::MemorySettingsStore::write(key, value);
    if (mChanged) mChanged(key);
  }

 private:
  ChangeHandler mChanged;
};

// Notes what the bar showed each time its items changed, and each new description.
class RecordingHost : public platform::StatusBarHost {
 public:
  explicit RecordingHost(platform::StatusBar& bar) : mBar(bar) {}
  void statusItemsDidChange() override {
    for (const auto& item : mBar.items()) {
      if (auto view = std::dynamic_pointer_cast<LyrabarStatusView>(item->view())) {
        installed.push_back(view->name().value_or("(none)") + " " +
                            std::to_string(int(view->frame().size.height)));
      }
    }
  }
  void statusItemNeedsDisplay(platform::StatusItem&) override {}
  void statusItemDescriptionDidChange(platform::StatusItem& item) override {
    descriptions.push_back(item.accessibilityDescription());
  }
  void popUpMenu(platform::Menu& menu, platform::StatusItem&) override {
    menu.willOpen();
    menu.didClose();
  }
  std::vector<std::string> installed;
  // Each accessibility description the host was told of, in turn.
  std::vector<std::string> descriptions;

 private:
  platform::StatusBar& mBar;
};

class AppDelegate : public ::testing::Test {
 protected:
  // The host is attached before start(), so that it also hears of the items the program installs
  // while it wakes. Both members exist by now, as they are built before this body runs.
  AppDelegate() { bar.setHost(&host); }

  void start() {
    interface = std::make_unique<MainInterface>(platform);
    interface->awakeFromNib();
  }
  LyrabarAppDelegate& controller() { return interface->delegate(); }
  LyrabarStatusView& view() { return *controller().statusView(); }
  const platform::Menu& menu() { return *interface->menu(); }

  // The four track lines, as "title" when visible and "-" when hidden.
  std::vector<std::string> trackLines() {
    std::vector<std::string> lines;
    // Relies on the track lines being the first four items of the menu; another item put above
    // them would shift what is read here.
    for (std::size_t i = 0; i < 4; ++i) {
      const auto& item = menu().items()[i];
      lines.push_back(item->isHidden() ? "-" : item->title());
    }
    return lines;
  }
  // Gives the titles even of hidden lines, which trackLines() reduces to "-".
  std::vector<std::string> trackTitles() {
    std::vector<std::string> titles;
    for (std::size_t i = 0; i < 4; ++i) titles.push_back(menu().items()[i]->title());
    return titles;
  }
  // The item, in the menu or any of its sub-menus, that sends action.
  platform::MenuItem& item(std::string_view action) {
    if (platform::MenuItem* found = itemIn(menu(), action)) return *found;
    // Marks the test as failed but lets it go on, so the reference needs something to refer to:
    // one static item, shared by all such calls.
    ADD_FAILURE() << "no item sends " << action;
    static platform::MenuItem none("", "");
    return none;
  }
  // The Options menu's "Player" sub-menu.
  platform::Menu& playerMenu() {
    // Looks exactly one level down and goes by the title, so it finds the sub-menu only while that
    // reads "Player".
    for (const auto& line : menu().items()) {
      if (!line->submenu()) continue;
      for (const auto& option : line->submenu()->items()) {
        if (option->title() == "Player" && option->submenu()) return *option->submenu();
      }
    }
    ADD_FAILURE() << "no Player sub-menu";
    static platform::Menu none;
    return none;
  }
  // Searches in depth, each line before its own sub-menu, and returns the first match, or null if
  // there is none. If two items send the same action, the one higher up wins.
  static platform::MenuItem* itemIn(const platform::Menu& menu, std::string_view action) {
    for (const auto& line : menu.items()) {
      if (line->action() == action) return line.get();
      if (!line->submenu()) continue;
      if (platform::MenuItem* found = itemIn(*line->submenu(), action)) return found;
    }
    return nullptr;
  }
  bool checked(std::string_view action) {
    return item(action).state() == platform::MenuItemState::On;
  }
  // Opens the menu as the desktop does (which validates every item), or closes it.
  void openMenu() {
    // The run loop stays in event-tracking mode until closeMenu() puts it back, so a test that
    // goes on to check ordinary running has to close the menu first.
    interface->menu()->willOpen();
    runLoop.setCurrentMode(platform::RunLoopMode::EventTracking);
  }
  void closeMenu() {
    interface->menu()->didClose();
    runLoop.setCurrentMode(platform::RunLoopMode::Default);
  }
  // Chooses an item as the user does: validated, then sent.
  void choose(std::string_view action) {
    // Updating first brings the items up to date, as opening the menu would. The enabled state is
    // not looked at here, so a test that cares about it checks it separately.
    interface->menu()->update();
    platform::MenuItem& chosen = item(action);
    chosen.target()->performAction(chosen.action(), chosen);
  }
  std::string versionLine() {
    for (const auto& item : menu().items()) {
      // rfind() from position 0 matches only at the start of the title. The empty action leaves
      // out commands whose title also begins with the program's name. With no such line the result
      // is an empty string.
      if (item->title().rfind("Lyrabar", 0) == 0 && item->action().empty()) return item->title();
    }
    return "";
  }

  // Only sets up the scripted player, 83 s into a track of 217.5 s, and posts nothing. A running
  // program has to ask the player or be told through postPlayerInfo().
  void playing(std::uint32_t state = platform::kPlayerStatePlaying) {
    player.running = true;
    player.state = state;
    player.track = platform::ScriptedPlayer::Track{"Artist", "Song", "Album", 217.5, {}};
    player.position = 83;
  }

  // Goes through the distributed center, as news from another process does, and not through the
  // default one.
  void postPlayerInfo(platform::Dictionary payload) {
    distributed.post("com.apple.iTunes.playerInfo", std::move(payload));
  }

  // The order of these members matters. They are built from top to bottom and destroyed in
  // reverse, and several hold on to earlier ones: the run loop to the clock, the host to the bar,
  // the platform to nearly all of them.
  platform::ManualClock clock;
  platform::RunLoop runLoop{clock};
  std::shared_ptr<RecordingSettingsStore> store = std::make_shared<RecordingSettingsStore>();
  platform::UserDefaults defaults{store};
  std::shared_ptr<MapLocalization> localization = std::make_shared<MapLocalization>();
  platform::Bundle bundle{
      platform::Dictionary{{"CFBundleShortVersionString", platform::Value("2.1")}}, "/opt/lyrabar",
      localization};
  platform::StatusBar bar;
  RecordingHost host{bar};
  platform::NotificationCenter defaultCenter, distributed, workspace;
  platform::ScriptedPlayer player{"com.apple.iTunes"};
  platform::ScriptedWorkspace launcher;
  platform::ScriptedAlertPanel alerts;
  MemoryLoginItems loginItems;
  platform::Platform platform{runLoop,   defaults, bundle,   bar,    defaultCenter, distributed,
                              workspace, player,   launcher, alerts, loginItems,    {}};
  // Null until start(). Declared last so that it is destroyed first, while the services it was
  // built on still exist.
  std::unique_ptr<MainInterface> interface;
};
