#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace platform {

class Menu;
class MenuTarget;

enum class MenuItemState { Off = 0, On = 1 };

// One line of a menu: a title, a command (action name and target), a check mark, hidden and
// enabled flags, an optional icon and a text it stands for, or a separator, or a sub-menu. An
// informational line cannot be chosen but is drawn like a line that can. Every change is
// reported to the menu it is in, so a menu on screen follows it.
class MenuItem {
 public:
  MenuItem(std::string title, std::string action);
  static std::shared_ptr<MenuItem> separatorItem();

  const std::string& title() const { return mTitle; }
  void setTitle(std::string title);
  bool isHidden() const { return mHidden; }
  void setHidden(bool hidden);
  MenuItemState state() const { return mState; }
  void setState(MenuItemState state);
  bool isEnabled() const { return mEnabled; }
  void setEnabled(bool enabled);
  // Information to read, such as the track's title: never chosen, whatever its enabled flag
  // says, yet drawn in the menu's normal colours rather than dimmed.
  bool isInformational() const { return mInformational; }
  void setInformational(bool informational);

  // The side, in points, of the square an icon beside a line is shown in.
  static constexpr int kIconSize = 16;
  const std::shared_ptr<const Image>& image() const { return mImage; }
  void setImage(std::shared_ptr<const Image> image);
  // What the item stands for, for a command shared by several items.
  const std::string& representedObject() const { return mRepresentedObject; }
  void setRepresentedObject(std::string object) { mRepresentedObject = std::move(object); }

  const std::string& action() const { return mAction; }
  MenuTarget* target() const { return mTarget; }
  void setTarget(MenuTarget* target) { mTarget = target; }
  bool isSeparatorItem() const { return mSeparator; }

  std::shared_ptr<Menu> submenu() const { return mSubmenu; }
  void setSubmenu(std::shared_ptr<Menu> submenu);

 private:
  friend class Menu;
  void changed();

  std::string mTitle;
  std::string mAction;
  std::shared_ptr<const Image> mImage;
  std::string mRepresentedObject;
  MenuTarget* mTarget = nullptr;
  MenuItemState mState = MenuItemState::Off;
  bool mHidden = false;
  bool mEnabled = true;
  bool mInformational = false;
  bool mSeparator = false;
  std::shared_ptr<Menu> mSubmenu;
  Menu* mMenu = nullptr;
};

}  // namespace platform
