#pragma once

#include <memory>

#include "app/CoverArt.h"
#include "app/LyrabarAppDelegate.h"
#include "app/PanelPlacement.h"
#include "app/PlaybackControls.h"
#include "app/PlayerChooser.h"
#include "app/PlayerIgnoreList.h"

#include "app/PlayerStatusLine.h"
#include "app/RemoteCommands.h"
#include "app/TrackNotifier.h"
#include "app/WheelActions.h"
#include "platform/Platform.h"
#include "platform/interface/InterfaceFile.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuTarget.h"
#include "support/LaunchAtLoginController.h"

// The program's interface: the status menu with its lines, the playback controls, its Options
// sub-menu with the player's choice, and its commands; the login-item controller, the cover on
// the name line and the application's controller, connected to each other. It owns the menu, its
// items and the helpers; the controller only uses them.
class MainInterface : public platform::InterfaceFile, public platform::MenuTarget {
 public:
  explicit MainInterface(platform::Platform& platform);

  void awakeFromNib() override;
  void applicationDidFinishLaunching() override;

  // The one command the interface handles itself: ending the program.
  bool validateMenuItem(platform::MenuItem& item) override;
  void performAction(std::string_view action, platform::MenuItem& sender) override;

  const std::shared_ptr<platform::Menu>& menu() const { return mMenu; }
  LyrabarAppDelegate& delegate() { return *mDelegate; }
  LaunchAtLoginController& launchAtLoginController() { return *mLaunchAtLoginController; }
  const CoverArt& coverArt() const { return *mCoverArt; }

 private:
  std::shared_ptr<platform::Menu> makeOptionsMenu();

  platform::Platform& mPlatform;
  std::shared_ptr<platform::Menu> mMenu;
  std::unique_ptr<LaunchAtLoginController> mLaunchAtLoginController;
  PlaybackControls mPlaybackControls;
  PlayerIgnoreList mPlayerIgnoreList;
  PlayerChooser mPlayerChooser;
  PlayerStatusLine mPlayerStatusLine;
  TrackNotifier mTrackNotifier;
  WheelActions mWheelActions;
  PanelPlacement mPanelPlacement;
  std::unique_ptr<CoverArt> mCoverArt;
  // Declared late so they go first, while the objects they use still exist: the remote
  // commands before the controller whose view they read.
  std::unique_ptr<LyrabarAppDelegate> mDelegate;
  std::unique_ptr<RemoteCommands> mRemoteCommands;
};
