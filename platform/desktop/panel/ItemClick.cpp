#include "platform/desktop/panel/ItemClick.h"

#include <memory>

#include "platform/interface/StatusBar.h"
#include "platform/interface/View.h"

namespace platform {

bool ItemClick::dispatch(const std::vector<PlacedItem>& placed, double x, double y,
                         std::optional<MouseButton> button) {
  for (const PlacedItem& slot : placed) {
    if (x < slot.rect.left() || x >= slot.rect.left() + slot.rect.width()) continue;
    // Held for the whole click: a menu opened from it may outlive other references, the strip
    // pressed among them.
    const std::shared_ptr<View> view = slot.item->view();
    const std::shared_ptr<StatusItem> item = slot.item;
    if (!view) return false;
    // The side buttons stay unused: on many mice they are thumb keys meant for going back.
    if (!button) return true;
    const MouseEvent mouse{*button, Point{x - slot.rect.left(), StatusBar::kThickness - y}};
    switch (*button) {
      case MouseButton::Left:
        view->mouseDown(mouse);
        break;
      case MouseButton::Right:
        view->rightMouseDown(mouse);
        break;
      case MouseButton::Other:
        view->otherMouseDown(mouse);
        break;
    }
    return true;
  }
  return false;
}

}  // namespace platform
