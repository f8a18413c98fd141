#pragma once

namespace platform {

class Menu;
class StatusItem;

// The surface that shows a status bar: the desktop's panel, or nothing in tests.
class StatusBarHost {
 public:
  virtual ~StatusBarHost() = default;
  // Items were added or removed, or one changed its view or width.
  virtual void statusItemsDidChange() = 0;
  virtual void statusItemNeedsDisplay(StatusItem& item) = 0;
  // The item's accessibility description changed; a host without screen-reader support has
  // nothing to do.
  virtual void statusItemDescriptionDidChange(StatusItem& /*item*/) {}
  // Shows the menu under the item and returns once it has closed.
  virtual void popUpMenu(Menu& menu, StatusItem& item) = 0;
  // The bar's placement changed: its edge, its screens or whether it is hidden. A bar shown again
  // for its menu is told so before the menu pops up.
  virtual void statusBarPlacementDidChange() {}
};

}  // namespace platform
