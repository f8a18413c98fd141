#pragma once

#include <QRect>
#include <memory>
#include <vector>

#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusItem.h"

namespace platform {

// Where a bar's items stand in a strip of a given width, the same on every desktop: at its
// right end, newest rightmost, each as wide as it says, in points of the strip.
class ItemPlaces {
 public:
  // An item and its place in the strip.
  struct Placed {
    std::shared_ptr<StatusItem> item;
    QRect rect;
  };

  ItemPlaces() = delete;

  static std::vector<Placed> arrange(const StatusBar& bar, int width, int thickness);
  // The item's place among placed; an empty rectangle when it has none.
  static QRect rectOf(const std::vector<Placed>& placed, const StatusItem& item);
};

}  // namespace platform
