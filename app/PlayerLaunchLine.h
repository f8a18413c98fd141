#pragma once

#include "platform/Platform.h"
#include "platform/interface/MenuItem.h"

// The menu's player line, titled after what a click does: "Show mpv" for a running player, by
// the name it gives itself, or "Launch Music Player" while none runs. It can be chosen only
// when the click can do that: the running player can show its window, or the desktop can start
// one.
class PlayerLaunchLine {
 public:
  explicit PlayerLaunchLine(platform::Platform& platform) : mPlatform(platform) {}

  // Titles the line; whether it can be chosen.
  bool validate(platform::MenuItem& item);

 private:
  platform::Platform& mPlatform;
};
