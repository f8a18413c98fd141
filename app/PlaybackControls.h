#pragma once

#include <memory>
#include <string_view>

#include "platform/Platform.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/MenuTarget.h"
#include "platform/services/PlayerApplication.h"
#include "platform/services/PlayerNotifications.h"

// The menu's play/pause, previous and next lines, and the middle button's play/pause. Each line
// shows only while a player runs and is enabled as far as the player says it can do that; each
// command is sent without waiting for the player, whose own change notice then moves the bar.
class PlaybackControls : public platform::MenuTarget {
 public:
  static constexpr const char* kPlayPauseCommand = "playPause:";
  static constexpr const char* kPreviousCommand = "previousTrack:";
  static constexpr const char* kNextCommand = "nextTrack:";

  explicit PlaybackControls(platform::Platform& platform);

  void playPause(platform::MenuItem* sender);
  void previousTrack(platform::MenuItem* sender);
  void nextTrack(platform::MenuItem* sender);

  bool validateMenuItem(platform::MenuItem& item) override;
  void performAction(std::string_view action, platform::MenuItem& sender) override;

 private:
  // The player while it runs; null otherwise.
  std::shared_ptr<platform::PlayerApplication> runningPlayer();

  platform::Platform& mPlatform;
};
