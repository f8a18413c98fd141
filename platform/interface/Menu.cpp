/*
 * Keeps a menu's items and the raw pointers that link items, sub-menus and parent menus, and
 * passes each change up those links until the outermost menu has heard it. Items are shared and
 * can outlive the menu, so their links are cleared when it lets go of them. Opening tells the
 * delegate first and validates the items second.
 */
#include "platform/interface/Menu.h"

#include "platform/interface/MenuTarget.h"

namespace platform {

Menu::Menu(std::string title) : mTitle(std::move(title)) {}

Menu::~Menu() {
  for (auto& item : mItems) {
    item->mMenu = nullptr;
    if (item->mSubmenu) item->mSubmenu->mSupermenu = nullptr;
  }
}

void Menu::addItem(std::shared_ptr<MenuItem> item) {
  item->mMenu = this;
  if (item->mSubmenu) item->mSubmenu->mSupermenu = this;
  mItems.push_back(std::move(item));
  itemDidChange();
}

void Menu::removeAllItems() {
  for (auto& item : mItems) {
    item->mMenu = nullptr;
    if (item->mSubmenu) item->mSubmenu->mSupermenu = nullptr;
  }
  mItems.clear();
  itemDidChange();
}

void Menu::update() {
  if (mDelegate != nullptr) mDelegate->menuNeedsUpdate(*this);
  // A copy: validation may change what the list holds.
  const std::vector<std::shared_ptr<MenuItem>> items = mItems;
  // setEnabled() reports a change even when the flag stays the same, so a pass runs the change
  // handler for each item it sets; a handler that calls update() would recurse.
  for (auto& item : items) {
    if (item->isSeparatorItem()) continue;
    if (item->submenu()) {
      // The line that holds a sub-menu keeps its own enabled flag.
      item->submenu()->update();
      continue;
    }
    if (item->action().empty() || item->target() == nullptr) {
      item->setEnabled(false);
    } else {
      item->setEnabled(item->target()->validateMenuItem(*item));
    }
  }
}

void Menu::willOpen() {
  mOpen = true;
  if (mDelegate != nullptr) mDelegate->menuWillOpen(*this);
  update();
}

void Menu::didClose() {
  mOpen = false;
  if (mDelegate != nullptr) mDelegate->menuDidClose(*this);
}

void Menu::performAction(MenuItem& item) {
  if (!item.isEnabled() || item.isInformational() || item.action().empty() ||
      item.target() == nullptr)
    return;
  item.target()->performAction(item.action(), item);
}

void Menu::itemDidChange() {
  if (mChangeHandler) mChangeHandler();
  if (mSupermenu != nullptr) mSupermenu->itemDidChange();
}

}  // namespace platform
