/*
 * Sends Qt mouse and wheel events straight to a 200 by 22 PanelWindow, and grabs its picture, to
 * check where status items stand, what reaches them and how the window follows the bar's
 * placement. Items come from the StatusBar, fill the panel from its right end and take their width
 * from their view's frame. Qt counts y downwards and the views count it upwards, so the expected
 * points and corner marks are flipped. The tests keep the shared pointer of an item for as long as
 * it should stand in the bar.
 */
#include "platform/desktop/x11/PanelWindow.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

#include "tests/doubles/ManualClock.h"

namespace platform {
namespace {

// Fills its bounds with one grey and marks its lower-left corner black, so a picture shows both
// where the view went and which way up it was drawn.
class SwatchView : public View {
 public:
  explicit SwatchView(double grey) : mGrey(grey) {}
  // Both buttons land in this one list in order of arrival, so a test tells them apart by the
  // event's button.
  std::vector<MouseEvent> presses;

  void drawRect(GraphicsContext& context, const Rect&) override {
    context.setFillColor(Color::deviceWhite(mGrey, 1));
    context.fillRect(bounds());
    context.setFillColor(Color::black());
    context.fillRect(Rect::make(0, 0, 2, 2));
  }
  void mouseDown(const MouseEvent& event) override { presses.push_back(event); }
  void rightMouseDown(const MouseEvent& event) override { presses.push_back(event); }

 private:
  double mGrey;
};

class PanelWindowTest : public ::testing::Test {
 protected:
  PanelWindowTest() { panel.resize(200, 22); }

  // The caller must hold on to the result: once the last pointer to an item goes, the bar no
  // longer shows it.
  std::shared_ptr<StatusItem> addItem(const std::shared_ptr<View>& view, double width) {
    auto item = bar.statusItemWithLength(StatusItem::kVariableLength);
    view->setFrame(Rect::make(0, 0, width, 22));
    item->setView(view);
    return item;
  }
  // Grabs a new picture on each call, so it sees changes made since the last one, unlike a picture
  // kept in a variable.
  int greyAt(int x, int y) { return qGray(panel.grab().toImage().pixel(x, y)); }

  ManualClock clock;
  RunLoop loop{clock};
  StatusBar bar;
  // Declared after the bar and the loop it refers to, so it is destroyed before them.
  PanelWindow panel{bar, loop};
};

TEST_F(PanelWindowTest, PaintsItemsAtTheRightEndNewestRightmost) {
  auto older = std::make_shared<SwatchView>(0.5);
  auto newer = std::make_shared<SwatchView>(0.25);
  auto olderItem = addItem(older, 30);
  auto newerItem = addItem(newer, 40);

  const QImage picture = panel.grab().toImage();
  const auto grey = [&](int x, int y) { return qGray(picture.pixel(x, y)); };
  EXPECT_EQ(grey(10, 5), 237);   // the bar's own background
  EXPECT_EQ(grey(135, 5), 128);  // older: x 130..159
  EXPECT_EQ(grey(165, 5), 64);   // newer: x 160..199
  EXPECT_EQ(grey(199, 5), 64);
  // The mark covers two points from the view's origin, which is at the bottom: rows 20 and 21 of
  // the picture, columns 160 and 161.
  EXPECT_EQ(grey(160, 21), 0);  // lower-left corner of the newer view
  EXPECT_EQ(grey(130, 20), 0);
  EXPECT_EQ(grey(130, 1), 128);  // not the upper-left

  // A view that grows takes effect at the next paint, and pushes the older item left.
  newer->setFrame(Rect::make(0, 0, 60, 22));
  // At 60 wide the newer view covers x 140..199, so the older one moves from 130..159 to 110..139
  // and the bar shows again at 105.
  EXPECT_EQ(greyAt(145, 5), 64);
  EXPECT_EQ(greyAt(115, 5), 128);
  EXPECT_EQ(greyAt(105, 5), 237);

  // A released item leaves the bar.
  olderItem.reset();
  EXPECT_EQ(greyAt(115, 5), 237);
}

TEST_F(PanelWindowTest, PressesReachTheViewInItsOwnCoordinates) {
  auto view = std::make_shared<SwatchView>(0.5);
  auto item = addItem(view, 50);
  auto press = [&](Qt::MouseButton button, QPointF at) {
    QMouseEvent event(QEvent::MouseButtonPress, at, panel.mapToGlobal(at), button, button,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &event);
  };

  press(Qt::LeftButton, QPointF(160, 4));
  press(Qt::RightButton, QPointF(199, 21));
  press(Qt::LeftButton, QPointF(149, 10));  // the bar, left of the item

  ASSERT_EQ(view->presses.size(), 2u);
  EXPECT_EQ(view->presses[0].button, MouseButton::Left);
  // The item starts at x 150 and the panel is 22 high, so (160, 4) becomes 160 - 150 = 10 and 22 -
  // 4 = 18.
  EXPECT_EQ(view->presses[0].locationInView, (Point{10, 18}));
  EXPECT_EQ(view->presses[1].button, MouseButton::Right);
  EXPECT_EQ(view->presses[1].locationInView, (Point{49, 1}));
}

TEST_F(PanelWindowTest, TheMiddleButtonAndTheWheelReachTheItemsActions) {
  auto view = std::make_shared<SwatchView>(0.5);
  auto item = addItem(view, 50);
  int actions = 0;
  item->setOtherMouseDownAction([&actions] { ++actions; });
  std::vector<ScrollWheelEvent> turns;
  item->setScrollWheelAction([&turns](const ScrollWheelEvent& event) { turns.push_back(event); });
  const auto press = [&](Qt::MouseButton button, QPointF at) {
    QMouseEvent event(QEvent::MouseButtonPress, at, panel.mapToGlobal(at), button, button,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&panel, &event);
  };

  press(Qt::MiddleButton, QPointF(170, 10));
  EXPECT_EQ(actions, 1);
  press(Qt::MiddleButton, QPointF(149, 10));  // the bar, left of the item
  // Over the item this time, so the unchanged count shows that the action answers to the middle
  // button and not to other extra ones.
  press(Qt::BackButton, QPointF(170, 10));
  EXPECT_EQ(actions, 1);
  EXPECT_TRUE(view->presses.empty());

  const auto turn = [&](QPointF at, QPoint angle) {
    QWheelEvent wheel(at, panel.mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&panel, &wheel);
  };
  turn(QPointF(170, 10), QPoint(0, 120));    // one click away from the user
  turn(QPointF(170, 10), QPoint(-30, -60));  // a touchpad's small move right and down
  turn(QPointF(149, 10), QPoint(0, 120));    // over the bar, left of the item
  ASSERT_EQ(turns.size(), 2u);
  EXPECT_EQ(turns[0].deltaX, 0);
  EXPECT_EQ(turns[0].deltaY, 1);
  // Qt gives 120 units for one wheel click. Sideways the sign turns round, -30 becoming 0.25,
  // while upwards it stays, -60 becoming -0.5.
  EXPECT_EQ(turns[1].deltaX, 0.25);
  EXPECT_EQ(turns[1].deltaY, -0.5);
}

TEST_F(PanelWindowTest, CoversTheTopOfThePrimaryScreenAndHostsTheBar) {
  // Constructing the panel is enough to make it the host; nothing has been shown yet.
  EXPECT_EQ(bar.host(), &panel);
  panel.showOnPrimaryScreen();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(panel.geometry(), QRect(screen.left(), screen.top(), screen.width(), 22));
  panel.hide();
}

TEST_F(PanelWindowTest, TakesEachPlacementAtOnceAndGoesWhileHidden) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  StatusBarPlacement placement;
  placement.hidden = true;
  bar.setPlacement(placement);
  EXPECT_FALSE(panel.isVisible()) << "not shown before it is put on screen";
  panel.showOnPrimaryScreen();
  EXPECT_FALSE(panel.isVisible()) << "hidden from the start";
  EXPECT_TRUE(panel.reservedStrut().isEmpty());

  placement.hidden = false;
  placement.edge = StatusBarEdge::Bottom;
  // The panel has been put on screen by now, so the placement alone makes it appear, with no
  // second call to showOnPrimaryScreen().
  bar.setPlacement(placement);
  EXPECT_TRUE(panel.isVisible());
  // QRect::bottom() is the last row inside the rectangle, so 22 rows ending there start 21 above
  // it: on a screen of rows 0..599 they are 578..599.
  const QRect bottom(screen.left(), screen.bottom() - 21, screen.width(), 22);
  EXPECT_EQ(panel.geometry(), bottom);
  EXPECT_EQ(panel.reservedStrut(), bottom);

  placement.edge = StatusBarEdge::Top;
  bar.setPlacement(placement);
  EXPECT_EQ(panel.geometry(), QRect(screen.left(), screen.top(), screen.width(), 22));

  placement.hidden = true;
  bar.setPlacement(placement);
  EXPECT_FALSE(panel.isVisible());
  EXPECT_TRUE(panel.reservedStrut().isEmpty());
}

// Stands outside the fixture because there the panel lives until the test body is over, too late
// to look at the bar after it.
TEST(PanelWindowLifetimeTest, LeavesTheBarWithoutAHostWhenDestroyed) {
  ManualClock clock;
  RunLoop loop(clock);
  StatusBar bar;
  { PanelWindow panel(bar, loop); }
  EXPECT_EQ(bar.host(), nullptr);
}

}  // namespace
}  // namespace platform
