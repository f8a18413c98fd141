#pragma once

namespace platform {

class Menu;

// Told when a menu opens and when it has closed, and asked to bring its items up to date each
// time the menu validates them (a menu whose items change with the world rebuilds them then).
class MenuDelegate {
 public:
  virtual ~MenuDelegate() = default;
  virtual void menuWillOpen(Menu& menu) = 0;
  virtual void menuDidClose(Menu& menu) = 0;
  virtual void menuNeedsUpdate(Menu& menu) { (void)menu; }
};

}  // namespace platform
