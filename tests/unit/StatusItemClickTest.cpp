/*
 * Checks that performClick on a status item reaches its view as one left press in the middle, and
 * that it does nothing while the item has no view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/interface/MouseEvent.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/StatusItem.h"
#include "platform/interface/View.h"

namespace {

using platform::MouseButton;
using platform::MouseEvent;

// Stands in for a real view: left presses are kept whole, so that button and place can be checked,
// and the other two kinds are only counted.
class PressRecorder : public platform::View {
 public:
  void mouseDown(const MouseEvent& event) override { presses.push_back(event); }
  void rightMouseDown(const MouseEvent&) override { ++otherPresses; }
  void otherMouseDown(const MouseEvent&) override { ++otherPresses; }
  std::vector<MouseEvent> presses;
  int otherPresses = 0;
};

TEST(StatusItemClickTest, PressesTheMiddleOfTheViewOnceAndNothingWithoutOne) {
  platform::StatusBar bar;
  const std::shared_ptr<platform::StatusItem> item =
      bar.statusItemWithLength(platform::StatusItem::kVariableLength);
  item->performClick();  // No view yet: nothing to reach, nothing to fail.

  const auto view = std::make_shared<PressRecorder>();
  view->setFrame(platform::Rect{{0, 0}, {120, 22}});
  item->setView(view);
  item->performClick();
  ASSERT_EQ(view->presses.size(), 1u);
  EXPECT_EQ(view->presses[0].button, MouseButton::Left);
  // Half of the 120 by 22 frame: 60 across and 11 up.
  EXPECT_DOUBLE_EQ(view->presses[0].locationInView.x, 60);
  EXPECT_DOUBLE_EQ(view->presses[0].locationInView.y, 11);
  EXPECT_EQ(view->otherPresses, 0);
}

}  // namespace
