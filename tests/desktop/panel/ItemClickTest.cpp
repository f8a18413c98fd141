#include "platform/desktop/panel/ItemClick.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/interface/View.h"

namespace platform {
namespace {

class PressLog : public View {
 public:
  void mouseDown(const MouseEvent& event) override { record("left", event); }
  void rightMouseDown(const MouseEvent& event) override { record("right", event); }
  void otherMouseDown(const MouseEvent& event) override { record("other", event); }
  void record(const char* kind, const MouseEvent& event) {
    presses.push_back(kind);
    last = event.locationInView;
  }
  std::vector<std::string> presses;
  Point last;
};

// Two items side by side, the first from 10 to 40, the second from 40 to 100; a press in the
// middle of the strip's height lands in the middle of the view's.
TEST(ItemClickTest, TheItemUnderXGetsThePressForItsButton) {
  struct Case {
    double x;
    std::optional<MouseButton> button;
    int pressedItem;  // -1: none
    const char* kind;
    bool reported;
  };
  const Case cases[] = {
      {15, MouseButton::Left, 0, "left", true},
      {40, MouseButton::Right, 1, "right", true},  // an edge belongs to the item it opens
      {99, MouseButton::Other, 1, "other", true},
      {50, std::nullopt, -1, "", true},  // a side button: found, reaches no view
      {5, MouseButton::Left, -1, "", false},
      {100, MouseButton::Left, -1, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    StatusBar bar;
    std::vector<std::shared_ptr<PressLog>> views;
    std::vector<PlacedItem> placed;
    const QRect rects[] = {QRect(10, 0, 30, 22), QRect(40, 0, 60, 22)};
    for (const QRect& rect : rects) {
      views.push_back(std::make_shared<PressLog>());
      placed.push_back(PlacedItem{bar.statusItemWithLength(rect.width()), rect});
      placed.back().item->setView(views.back());
    }
    EXPECT_EQ(ItemClick::dispatch(placed, c.x, 5, c.button), c.reported);
    for (int i = 0; i < 2; ++i) {
      if (i != c.pressedItem) {
        EXPECT_TRUE(views[i]->presses.empty());
        continue;
      }
      ASSERT_EQ(views[i]->presses, std::vector<std::string>{c.kind});
      EXPECT_DOUBLE_EQ(views[i]->last.x, c.x - rects[i].left());
      EXPECT_DOUBLE_EQ(views[i]->last.y, StatusBar::kThickness - 5);  // counted up
    }
  }
}

TEST(ItemClickTest, AnItemWithoutAViewTakesThePressAndReportsNone) {
  StatusBar bar;
  const std::vector<PlacedItem> placed{{bar.statusItemWithLength(30), QRect(0, 0, 30, 22)}};
  EXPECT_FALSE(ItemClick::dispatch(placed, 10, 5, MouseButton::Left));
}

}  // namespace
}  // namespace platform
