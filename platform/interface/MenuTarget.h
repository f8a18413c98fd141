#pragma once

#include <string_view>

namespace platform {

class MenuItem;

// The object that a menu item's command goes to. It also decides, at every validation, whether
// the item is enabled, and may set its check mark or title then.
class MenuTarget {
 public:
  virtual ~MenuTarget() = default;
  virtual bool validateMenuItem(MenuItem& item) = 0;
  virtual void performAction(std::string_view action, MenuItem& sender) = 0;
};

}  // namespace platform
