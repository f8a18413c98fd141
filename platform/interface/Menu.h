#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/interface/MenuDelegate.h"
#include "platform/interface/MenuItem.h"

namespace platform {

// An ordered list of menu items with a delegate. A presenter calls willOpen() and didClose()
// around showing it and performAction() for a chosen item; update() lets the delegate bring the
// items up to date, then validates every item that has a command, enabling it as its target
// answers (an item without a command is disabled).
class Menu {
 public:
  explicit Menu(std::string title = "");
  ~Menu();

  const std::string& title() const { return mTitle; }
  void addItem(std::shared_ptr<MenuItem> item);
  void removeAllItems();
  const std::vector<std::shared_ptr<MenuItem>>& items() const { return mItems; }

  void setDelegate(MenuDelegate* delegate) { mDelegate = delegate; }
  MenuDelegate* delegate() const { return mDelegate; }

  void update();
  void willOpen();
  void didClose();
  bool isOpen() const { return mOpen; }
  void performAction(MenuItem& item);

  // Called after any item of this menu, or of a sub-menu, has changed.
  void setChangeHandler(std::function<void()> handler) { mChangeHandler = std::move(handler); }

 private:
  friend class MenuItem;
  void itemDidChange();

  std::string mTitle;
  std::vector<std::shared_ptr<MenuItem>> mItems;
  MenuDelegate* mDelegate = nullptr;
  std::function<void()> mChangeHandler;
  Menu* mSupermenu = nullptr;
  bool mOpen = false;
};

}  // namespace platform
