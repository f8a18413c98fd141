#pragma once

#include <memory>
#include <string_view>

#include "platform/Platform.h"
#include "platform/interface/Menu.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/MenuTarget.h"
#include "platform/interface/StatusBarPlacement.h"

// Where the strip goes, chosen in the Options menu: the "Position" sub-menu's edge, kept under
// "edge" ("top", the default, or "bottom"), the "Screens" sub-menu's primary screen or every
// screen, kept under "screens" ("primary", the default, or "all"), and "Hide When Nothing
// Plays", kept under "hideWhenIdle" (off by default). Every change goes to the status bar at
// once. A stored value it does not know counts as the default. While hidden for want of a
// playing track the strip still shows for as long as its menu is open.
class PanelPlacement : public platform::MenuTarget {
 public:
  static constexpr const char* kEdgeKey = "edge";
  static constexpr const char* kScreensKey = "screens";
  static constexpr const char* kHideWhenIdleKey = "hideWhenIdle";
  static constexpr const char* kToggleHideAction = "toggleHideWhenIdle:";

  explicit PanelPlacement(platform::Platform& platform);
  ~PanelPlacement() override = default;
  PanelPlacement(const PanelPlacement&) = delete;
  PanelPlacement& operator=(const PanelPlacement&) = delete;

  // The "Position" and "Screens" sub-menus.
  const std::shared_ptr<platform::Menu>& positionMenu() const { return mPositionMenu; }
  const std::shared_ptr<platform::Menu>& screensMenu() const { return mScreensMenu; }
  void registerDefaults();

  // The placement the stored choices and the present state ask for.
  platform::StatusBarPlacement placement() const;
  // Gives the status bar the placement asked for now.
  void apply();
  // Whether the strip shows nothing but its note, as while nothing plays.
  void setIdle(bool idle);
  void setMenuOpen(bool open);

  bool validateMenuItem(platform::MenuItem& item) override;
  void performAction(std::string_view action, platform::MenuItem& sender) override;

 private:
  platform::Platform& mPlatform;
  std::shared_ptr<platform::Menu> mPositionMenu;
  std::shared_ptr<platform::Menu> mScreensMenu;
  bool mIdle = false;
  bool mMenuOpen = false;
};
