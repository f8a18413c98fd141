#include "platform/desktop/wayland/OutputChoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

using Output = OutputChoice::Output;
using Held = OutputChoice::Held;
using Change = OutputChoice::Change;

// Outputs stand in as addresses; the null one is the compositor's choice.
const int outputs[3] = {};
const Output a = &outputs[0];
const Output b = &outputs[1];
const Output c = &outputs[2];
const Output chosen = nullptr;
constexpr auto primary = StatusBarScreens::Primary;
constexpr auto every = StatusBarScreens::All;

struct Case {
  const char* name;
  std::vector<Output> outputs;
  std::vector<Held> held;
  StatusBarScreens screens;
  bool hidden;
  Change expected;
};

TEST(OutputChoiceTest, PlansTheStripsFromOutputsAndPlacement) {
  const std::vector<Case> cases = {
      // One strip where the compositor puts it, never a named output.
      {"primary at the start", {a, b}, {}, primary, false, {{}, {chosen}}},
      {"primary kept", {a, b}, {{chosen, true}}, primary, false, {}},
      {"primary closed with its output", {b}, {{chosen, false}}, primary, false, {{}, {chosen}}},
      {"primary waits for an output", {}, {{chosen, false}}, primary, false, {{chosen}, {}}},
      {"primary comes back", {c}, {}, primary, false, {{}, {chosen}}},
      // One strip on each output, following them.
      {"every at the start", {a, b}, {}, every, false, {{}, {a, b}}},
      {"every kept", {a, b}, {{a, true}, {b, true}}, every, false, {}},
      {"every loses an output", {a}, {{a, true}, {b, false}}, every, false, {{b}, {}}},
      {"every gains an output", {a, b, c}, {{a, true}, {b, true}}, every, false, {{}, {c}}},
      {"every strip closed but kept", {a, b}, {{a, true}, {b, false}}, every, false, {{}, {b}}},
      {"every with no outputs", {}, {{a, false}}, every, false, {{a}, {}}},
      // A change of screens swaps the strips.
      {"primary to every", {a, b}, {{chosen, true}}, every, false, {{chosen}, {a, b}}},
      {"every to primary", {a, b}, {{a, true}, {b, true}}, primary, false, {{a, b}, {chosen}}},
      // Hidden: no strip at all, so that no exclusive zone is left behind.
      {"hidden primary", {a}, {{chosen, true}}, primary, true, {{chosen}, {}}},
      {"hidden every", {a, b}, {{a, true}, {b, true}}, every, true, {{a, b}, {}}},
      {"hidden at the start", {a}, {}, primary, true, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Change change = OutputChoice::plan(test.outputs, test.held, test.screens, test.hidden);
    EXPECT_EQ(change.drop, test.expected.drop);
    EXPECT_EQ(change.show, test.expected.show);
  }
}

}  // namespace
}  // namespace platform
