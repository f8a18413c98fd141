#pragma once

#include <utility>

#include "platform/desktop/panel/MenuChoice.h"
#include "platform/desktop/panel/OpenMenuScope.h"
#include "platform/foundation/RunLoop.h"
#include "platform/interface/Menu.h"

namespace platform {

// What happens around a pop-up menu, the same on every desktop: a request while one is open is
// ignored; the model is told it opens before the toolkit's menu is built from it and that it
// closed before the chosen item is performed, as desktop menus do; meanwhile the run loop tracks
// events and the toolkit's menu follows the model (OpenMenuScope). Showing it is the toolkit's.
class MenuPopUp {
 public:
  MenuPopUp() = delete;

  // makeMirror builds the toolkit's menu, which has sync(); run shows it, returns once it has
  // closed, and gives the MenuChoice made in it.
  template <typename MakeMirror, typename Run>
  static void show(RunLoop& runLoop, Menu& menu, bool& showing, MakeMirror&& makeMirror,
                   Run&& run) {
    if (showing) return;
    menu.willOpen();
    auto mirror = std::forward<MakeMirror>(makeMirror)();
    MenuChoice choice;
    {
      OpenMenuScope scope(
          runLoop, menu, [&mirror] { mirror.sync(); }, showing);
      choice = std::forward<Run>(run)(mirror);
    }
    menu.didClose();
    if (choice.menu) choice.menu->performAction(*choice.item);
  }
};

}  // namespace platform
