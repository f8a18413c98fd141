#pragma once

#include <optional>
#include <vector>

#include "platform/desktop/panel/ItemPlaces.h"
#include "platform/interface/MouseEvent.h"

namespace platform {

// A press on a strip handed to the view of the item under it, the same on every desktop. The
// toolkit maps its own buttons first; finding the strip the press came from is its affair too.
class ItemClick {
 public:
  ItemClick() = delete;

  // Presses the view of the item under x, at y counted down from the strip's top; no button
  // stands for the side buttons, which reach no view. Returns whether an item with a view was
  // under x.
  static bool dispatch(const std::vector<PlacedItem>& placed, double x, double y,
                       std::optional<MouseButton> button);
};

}  // namespace platform
