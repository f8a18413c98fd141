/*
 * Holds the bar's items by weak reference, so whoever keeps the shared pointer decides how long an
 * item stays, and passes changes of items, look and placement on to the host, if one is set. Items
 * report back through itemsChanged() when their view or its frame changes and when they are
 * destroyed.
 */
#include "platform/interface/StatusBar.h"

#include <algorithm>

#include "platform/interface/StatusItem.h"
#include "platform/interface/View.h"

namespace platform {

std::shared_ptr<StatusItem> StatusBar::statusItemWithLength(double length) {
  auto item = std::make_shared<StatusItem>(*this, length);
  mItems.push_back(item);
  itemsChanged();
  return item;
}

std::vector<std::shared_ptr<StatusItem>> StatusBar::items() const {
  std::vector<std::shared_ptr<StatusItem>> live;
  for (const auto& weak : mItems) {
    if (auto item = weak.lock()) live.push_back(std::move(item));
  }
  return live;
}

void StatusBar::setPlacement(const StatusBarPlacement& placement) {
  if (placement == mPlacement) return;
  mPlacement = placement;
  if (mHost != nullptr) mHost->statusBarPlacementDidChange();
}

void StatusBar::setAppearance(const StatusBarAppearance& appearance) {
  if (appearance == mAppearance) return;
  mAppearance = appearance;
  // The list from items() holds strong references, so a view that adds or releases items in
  // response cannot upset this loop.
  for (const std::shared_ptr<StatusItem>& item : items()) {
    if (std::shared_ptr<View> view = item->view()) view->viewDidChangeEffectiveAppearance();
  }
  // The background between and beside the items changed too.
  if (mHost != nullptr) mHost->statusItemsDidChange();
}

void StatusBar::itemsChanged() {
  // Expired entries are dropped only here; until then items() skips them.
  std::erase_if(mItems, [](const std::weak_ptr<StatusItem>& weak) { return weak.expired(); });
  if (mHost != nullptr) mHost->statusItemsDidChange();
}

}  // namespace platform
