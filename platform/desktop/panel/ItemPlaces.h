#pragma once

#include <QRect>
#include <memory>
#include <vector>

#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusItem.h"

namespace platform {

// An item and its place in a strip, in points.
struct PlacedItem {
  std::shared_ptr<StatusItem> item;
  QRect rect;
};

// Where a bar's items stand in a strip of a given width, the same on every desktop: at its
// right end, newest rightmost, each as wide as it says, in points of the strip.
class ItemPlaces {
 public:
  ItemPlaces() = delete;

  static std::vector<PlacedItem> arrange(const StatusBar& bar, int width, int thickness);
  // The item's place among placed; an empty rectangle when it has none.
  static QRect rectOf(const std::vector<PlacedItem>& placed, const StatusItem& item);
};

}  // namespace platform
