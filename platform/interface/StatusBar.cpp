#include "platform/interface/StatusBar.h"

#include <algorithm>

#include "platform/interface/StatusItem.h"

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

void StatusBar::itemsChanged() {
  std::erase_if(mItems, [](const std::weak_ptr<StatusItem>& weak) { return weak.expired(); });
  if (mHost != nullptr) mHost->statusItemsDidChange();
}

}  // namespace platform
