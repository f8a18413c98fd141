#pragma once

#include <memory>

#include "platform/interface/Menu.h"
#include "platform/interface/MenuItem.h"

namespace platform {

// The model item behind a line chosen in a pop-up and the menu that holds it; empty when none
// was chosen.
struct MenuChoice {
  Menu* menu = nullptr;
  std::shared_ptr<MenuItem> item;
};

}  // namespace platform
