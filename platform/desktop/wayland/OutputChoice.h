#pragma once

#include <vector>

#include "platform/interface/StatusBarPlacement.h"

namespace platform {

// Which outputs carry a strip, and what must change to get there from the strips held now. An
// output is only an identity here; the null one stands for the compositor's choice, which is
// the one strip on the primary screen. Nothing is wanted while the bar is hidden or there is no
// output at all.
class OutputChoice {
 public:
  using Output = const void*;
  // A strip held now, on its output, and whether it is on screen (the compositor closes a strip
  // whose output went away).
  struct Held {
    Output output;
    bool shown;
  };
  struct Change {
    std::vector<Output> drop;  // strips to let go
    std::vector<Output> show;  // outputs whose strip is to be shown, made first where there is none
    bool operator==(const Change&) const = default;
  };

  OutputChoice() = delete;

  static std::vector<Output> wanted(const std::vector<Output>& outputs, StatusBarScreens screens,
                                    bool hidden);
  static Change plan(const std::vector<Output>& outputs, const std::vector<Held>& held,
                     StatusBarScreens screens, bool hidden);
};

}  // namespace platform
