/*
 * Compares the outputs to be served with the strips held and answers with what to drop and what to
 * show, keeping no state.
 */
#include "platform/desktop/wayland/OutputChoice.h"

#include <algorithm>

namespace platform {

std::vector<OutputChoice::Output> OutputChoice::wanted(const std::vector<Output>& outputs,
                                                       StatusBarScreens screens, bool hidden) {
  if (hidden || outputs.empty()) return {};
  if (screens == StatusBarScreens::Primary) return {nullptr};
  return outputs;
}

OutputChoice::Change OutputChoice::plan(const std::vector<Output>& outputs,
                                        const std::vector<Held>& held, StatusBarScreens screens,
                                        bool hidden) {
  const std::vector<Output> want = wanted(outputs, screens, hidden);
  Change change;
  // With A and B wanted and strips held on A and C, A's being shown, drop is {C} and show is {B}.
  // Had A's strip been closed, show would be {A, B}, and the strip held on A stays out of drop.
  for (const Held& strip : held) {
    if (std::find(want.begin(), want.end(), strip.output) == want.end()) {
      change.drop.push_back(strip.output);
    }
  }
  for (const Output output : want) {
    const auto strip = std::find_if(held.begin(), held.end(),
                                    [output](const Held& h) { return h.output == output; });
    if (strip == held.end() || !strip->shown) change.show.push_back(output);
  }
  return change;
}

}  // namespace platform
