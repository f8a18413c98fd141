#pragma once

namespace platform {

class Menu;

// Told when a menu opens and when it has closed.
class MenuDelegate {
 public:
  virtual ~MenuDelegate() = default;
  virtual void menuWillOpen(Menu& menu) = 0;
  virtual void menuDidClose(Menu& menu) = 0;
};

}  // namespace platform
