#pragma once

#include <functional>
#include <memory>

#include "app/DisplayOptions.h"
#include "app/PlayerLaunchLine.h"
#include "platform/Platform.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/Timer.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuDelegate.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/MenuTarget.h"
#include "platform/interface/StatusItem.h"
#include "statusview/LyrabarStatusView.h"
#include "support/LaunchAtLoginController.h"
#include "support/TrackInfo.h"

// The application's controller: at start-up it applies the stored preferences to the status
// view, queries the player once and installs the view; afterwards it follows the player's change
// notifications and its end, keeping the menu's track lines and the view up to date. While the
// menu is open it refreshes the time line each second; it carries out and validates the menu's
// login and player commands, and its DisplayOptions the display commands, and it asks on the
// first launch whether to start at login.
class LyrabarAppDelegate : public platform::MenuDelegate, public platform::MenuTarget {
 public:
  static constexpr const char* kTrackElapsedTimeCommand = "trackElapsedTime:";
  static constexpr const char* kToggleLaunchAtLoginCommand = "toggleLaunchAtLogin:";
  static constexpr const char* kLaunchPlayerCommand = "launchITunes:";

  // What the interface file connects to the controller.
  struct Outlets {
    std::shared_ptr<platform::Menu> menu;
    std::shared_ptr<platform::MenuItem> nameMenuItem;
    std::shared_ptr<platform::MenuItem> artistMenuItem;
    std::shared_ptr<platform::MenuItem> albumMenuItem;
    std::shared_ptr<platform::MenuItem> streamTitleMenuItem;
    std::shared_ptr<platform::MenuItem> timeMenuItem;
    std::shared_ptr<platform::MenuItem> versionMenuItem;
    LaunchAtLoginController* launchAtLoginController = nullptr;
  };

  explicit LyrabarAppDelegate(platform::Platform& platform);
  ~LyrabarAppDelegate() override;
  LyrabarAppDelegate(const LyrabarAppDelegate&) = delete;
  LyrabarAppDelegate& operator=(const LyrabarAppDelegate&) = delete;

  void connect(const Outlets& outlets);
  // Run each time the view has composed its rows anew (new track info, another display option
  // or scheme), after start-up's first.
  void setViewUpdateHandler(std::function<void()> handler) {
    mViewUpdateHandler = std::move(handler);
  }

  void applicationDidFinishLaunching();
  void awakeFromNib();
  // notification is null when the player has ended.
  void trackInfoDidChange(const platform::Notification* notification);
  void anotherAppDidTerminate(const platform::Notification& notification);
  TrackInfo fetchTrackInfo();
  bool validateMenuItem(platform::MenuItem& item) override;
  void updateMenuItemsWithTrackInfo(const TrackInfo& trackInfo);
  void updateMenuTrackTime();
  // The status item's accessibility description, from what the view shows now.
  void describeStatusItem();
  // The status item's tool tip as the player stands now; none while the menu is open.
  std::string statusItemToolTip();
  void menuUpdateTimerFired(platform::Timer& timer);
  void menuWillOpen(platform::Menu& menu) override;
  void menuDidClose(platform::Menu& menu) override;

  // The menu's commands. Each ignores its sender, which is null when the controller itself sends.
  // The display commands are DisplayOptions'.
  void trackElapsedTime(platform::MenuItem* sender);
  void toggleLaunchAtLogin(platform::MenuItem* sender);
  void launchITunes(platform::MenuItem* sender);

  void performAction(std::string_view action, platform::MenuItem& sender) override;

  const std::shared_ptr<platform::StatusItem>& statusItem() const { return mStatusItem; }
  const std::shared_ptr<LyrabarStatusView>& statusView() const { return mStatusView; }
  bool menuIsOpen() const { return mMenuIsOpen; }
  const std::shared_ptr<platform::Timer>& menuUpdateTimer() const { return mMenuUpdateTimer; }
  DisplayOptions& displayOptions() { return mDisplayOptions; }

 private:
  platform::Platform& mPlatform;
  DisplayOptions mDisplayOptions;

  std::shared_ptr<platform::StatusItem> mStatusItem;
  std::shared_ptr<LyrabarStatusView> mStatusView;
  std::shared_ptr<platform::Timer> mMenuUpdateTimer;
  bool mMenuIsOpen = false;
  std::shared_ptr<platform::Menu> mMenu;
  std::shared_ptr<platform::MenuItem> mNameMenuItem;
  std::shared_ptr<platform::MenuItem> mArtistMenuItem;
  std::shared_ptr<platform::MenuItem> mAlbumMenuItem;
  std::shared_ptr<platform::MenuItem> mStreamTitleMenuItem;
  std::shared_ptr<platform::MenuItem> mTimeMenuItem;
  std::shared_ptr<platform::MenuItem> mVersionMenuItem;
  LaunchAtLoginController* mLaunchAtLoginController = nullptr;
  PlayerLaunchLine mPlayerLaunchLine;
  std::function<void()> mViewUpdateHandler;
};
