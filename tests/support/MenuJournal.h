#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/interface/MenuDelegate.h"
#include "platform/interface/MenuTarget.h"

namespace platform::test {

// A menu's delegate and its items' target that notes, in order, the menu opening and closing
// and each command performed; every item is enabled. Header-only, for the presenter tests of
// either desktop.
class MenuJournal : public MenuDelegate, public MenuTarget {
 public:
  std::vector<std::string> events;
  void menuWillOpen(Menu&) override { events.push_back("willOpen"); }
  void menuDidClose(Menu&) override { events.push_back("didClose"); }
  bool validateMenuItem(MenuItem&) override { return true; }
  void performAction(std::string_view action, MenuItem&) override {
    events.push_back("perform " + std::string(action));
  }
};

}  // namespace platform::test
