/*
 * Stores what a menu line shows and, after a change to its look, state or sub-menu, tells the menu
 * holding it, or nobody while it is in no menu.
 */
#include "platform/interface/MenuItem.h"

#include "platform/interface/Menu.h"

namespace platform {

MenuItem::MenuItem(std::string title, std::string action)
    : mTitle(std::move(title)), mAction(std::move(action)) {}

std::shared_ptr<MenuItem> MenuItem::separatorItem() {
  auto item = std::make_shared<MenuItem>("", "");
  item->mSeparator = true;
  // Menu::update() skips separators, so validation leaves this flag off.
  item->mEnabled = false;
  return item;
}

void MenuItem::setTitle(std::string title) {
  mTitle = std::move(title);
  changed();
}

void MenuItem::setHidden(bool hidden) {
  mHidden = hidden;
  changed();
}

void MenuItem::setState(MenuItemState state) {
  mState = state;
  changed();
}

void MenuItem::setEnabled(bool enabled) {
  mEnabled = enabled;
  changed();
}

void MenuItem::setInformational(bool informational) {
  mInformational = informational;
  changed();
}

void MenuItem::setImage(std::shared_ptr<const Image> image) {
  mImage = std::move(image);
  changed();
}

void MenuItem::setSubmenu(std::shared_ptr<Menu> submenu) {
  mSubmenu = std::move(submenu);
  // mMenu is null until the item is added to a menu; Menu::addItem() then sets the parent link.
  if (mSubmenu) mSubmenu->mSupermenu = mMenu;
  changed();
}

void MenuItem::changed() {
  if (mMenu != nullptr) mMenu->itemDidChange();
}

}  // namespace platform
