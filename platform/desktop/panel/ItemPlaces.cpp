#include "platform/desktop/panel/ItemPlaces.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::vector<PlacedItem> ItemPlaces::arrange(const StatusBar& bar, int width, int thickness) {
  const std::vector<std::shared_ptr<StatusItem>> items = bar.items();
  std::vector<PlacedItem> placed(items.size());
  int right = width;
  // Oldest first in the bar, so walking back from the newest fills from the right edge.
  for (std::size_t i = items.size(); i-- > 0;) {
    const int itemWidth = std::max(0, static_cast<int>(std::ceil(items[i]->width())));
    placed[i] = PlacedItem{items[i], QRect(right - itemWidth, 0, itemWidth, thickness)};
    right -= itemWidth;
  }
  return placed;
}

QRect ItemPlaces::rectOf(const std::vector<PlacedItem>& placed, const StatusItem& item) {
  for (const PlacedItem& slot : placed) {
    if (slot.item.get() == &item) return slot.rect;
  }
  return {};
}

}  // namespace platform
