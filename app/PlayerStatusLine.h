#pragma once

#include <memory>
#include <string_view>

#include "platform/Platform.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/MenuTarget.h"

// The menu's disabled line that says why no player shows when the reason is not plain: there
// is no session bus to find players on, or the player named at start is not running. Hidden
// otherwise; brought up to date at every validation of the menu.
class PlayerStatusLine : public platform::MenuTarget {
 public:
  static constexpr const char* kCommand = "showPlayerStatus:";

  explicit PlayerStatusLine(platform::Platform& platform);

  // The line, to be added to the menu; it stays hidden until validation has something to say.
  const std::shared_ptr<platform::MenuItem>& item() const { return mItem; }

  bool validateMenuItem(platform::MenuItem& item) override;
  void performAction(std::string_view, platform::MenuItem&) override {}

 private:
  platform::Platform& mPlatform;
  std::shared_ptr<platform::MenuItem> mItem;
};
