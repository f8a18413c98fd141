/*
 * Lays out two screens on Qt's offscreen platform, one at two device pixels a point and one at
 * one, and checks where the panel and its strips on other screens stand, what they show and where
 * a press would open the menu. A press is sent as a Qt mouse event straight to a strip; it ends in
 * AnchorView::mouseDown(), which asks the panel for the anchor while the press is still being
 * handled. Teardown hides the panel and puts the starting screens back, since the screens are
 * shared by the tests of the process.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <memory>
#include <vector>

#include "OffscreenScreens.h"
#include "platform/desktop/x11/PanelWindow.h"
#include "platform/foundation/RunLoop.h"
#include "platform/interface/StatusBar.h"
#include "tests/doubles/ManualClock.h"
#include "tests/support/PollEventLoop.h"

namespace platform::test {
namespace {

// A plain grey swatch that notes, at each press, where the panel would open the item's menu.
class AnchorView : public View {
 public:
  // The item is taken as a reference to a pointer because the view is made before it: the pointer
  // is still null here and is set once the item exists.
  AnchorView(PanelWindow& panel, const StatusItem*& item) : mPanel(panel), mItem(item) {}
  std::vector<QPoint> anchors;
  void drawRect(GraphicsContext& context, const Rect&) override {
    context.setFillColor(Color::deviceWhite(0.25, 1));
    context.fillRect(bounds());
  }
  void mouseDown(const MouseEvent&) override { anchors.push_back(mPanel.menuAnchor(*mItem)); }

 private:
  PanelWindow& mPanel;
  const StatusItem*& mItem;
};

class EveryScreenTest : public ::testing::Test {
 protected:
  // The fixture's members are built before this runs, so the panel is there already when the
  // second screen is added.
  void SetUp() override { ASSERT_TRUE(setOffscreenScreens(twoScreens)); }
  void TearDown() override {
    panel.hide();
    setOffscreenScreens(startingScreens());
  }
  void place(StatusBarScreens screens, StatusBarEdge edge = StatusBarEdge::Top) {
    StatusBarPlacement placement;
    placement.screens = screens;
    placement.edge = edge;
    bar.setPlacement(placement);
  }
  static void press(const QWidget* strip, QPointF where) {
    QMouseEvent event(QEvent::MouseButtonPress, where, strip->mapToGlobal(where), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent() returns once the event is handled, so a caller can read the anchors straight
    // after.
    QCoreApplication::sendEvent(const_cast<QWidget*>(strip), &event);
  }
  std::vector<QRect> otherGeometries() const {
    std::vector<QRect> geometries;
    for (const QWidget* strip : panel.otherStrips()) {
      // Hidden strips are left out, so an empty result means none is showing, not that none
      // exists.
      if (strip->isVisible()) geometries.push_back(strip->geometry());
    }
    return geometries;
  }

  const std::vector<OffscreenScreen> twoScreens = {{"hidpi", QRect(0, 0, 800, 600)},
                                                   {"plain", QRect(800, 0, 640, 480)}};
  ManualClock clock;
  RunLoop runLoop{clock};
  StatusBar bar;
  PanelWindow panel{bar, runLoop};
  // The order of these members matters: the view binds to itemSeen, and the item's initializer
  // uses bar, view and itemSeen.
  const StatusItem* itemSeen = nullptr;
  std::shared_ptr<AnchorView> view = std::make_shared<AnchorView>(panel, itemSeen);
  std::shared_ptr<StatusItem> item = [this] {
    auto made = bar.statusItemWithLength(StatusItem::kVariableLength);
    view->setFrame(Rect::make(0, 0, 40, 22));
    made->setView(view);
    itemSeen = made.get();
    return made;
  }();
};

TEST_F(EveryScreenTest, EachOtherScreenHasAStripThatFollowsTheScreensAndTheEdge) {
  place(StatusBarScreens::All);
  panel.showOnPrimaryScreen();
  // Geometry is in points: 800 by 600 device pixels at two a point make 400 by 300.
  EXPECT_EQ(panel.geometry(), QRect(0, 0, 400, 22));
  EXPECT_EQ(otherGeometries(), std::vector<QRect>{QRect(800, 0, 640, 22)});

  place(StatusBarScreens::All, StatusBarEdge::Bottom);
  // The bar is 22 points tall, so at the bottom it starts at 300 - 22 = 278 here and at 480 - 22 =
  // 458 on the plain screen.
  EXPECT_EQ(panel.geometry(), QRect(0, 278, 400, 22));
  EXPECT_EQ(otherGeometries(), std::vector<QRect>{QRect(800, 458, 640, 22)});
  place(StatusBarScreens::All);

  // The loop need not turn before the checks, as the screen events are delivered within this call.
  ASSERT_TRUE(setOffscreenScreens({twoScreens[0]}));
  EXPECT_TRUE(otherGeometries().empty()) << "its screen went";
  ASSERT_TRUE(setOffscreenScreens(twoScreens));
  EXPECT_EQ(otherGeometries(), std::vector<QRect>{QRect(800, 0, 640, 22)})
      << "its screen came back";

  place(StatusBarScreens::Primary);
  EXPECT_TRUE(otherGeometries().empty());
  EXPECT_TRUE(panel.isVisible());
}

TEST_F(EveryScreenTest, APressOpensTheMenuOnTheStripPressedWhichShowsTheSamePicture) {
  place(StatusBarScreens::All);
  panel.showOnPrimaryScreen();
  ASSERT_EQ(panel.otherStrips().size(), 1u);
  const QWidget* other = panel.otherStrips().front();
  ASSERT_TRUE(pollEventLoop([&] { return other->isVisible() && panel.isVisible(); }));

  press(other, QPointF(620, 10));  // the item: the strip's last 40 points
  press(&panel, QPointF(380, 10));
  place(StatusBarScreens::All, StatusBarEdge::Bottom);
  press(other, QPointF(620, 10));
  // The item's left edge is at 800 + 640 - 40 = 1400 on the other strip and at 400 - 40 = 360 on
  // the panel. The menu hangs from the bar's lower edge, 22, or stands on its upper one, 458, when
  // the bar is at the bottom.
  EXPECT_EQ(view->anchors,
            (std::vector<QPoint>{QPoint(1400, 22), QPoint(360, 22), QPoint(1400, 458)}));

  // The item's picture, as the panel painted it, shows at the other strip's right end.
  const QImage picture = const_cast<QWidget*>(other)->grab().toImage();
  // The swatch is white at 0.25, and 0.25 * 255 rounds to 64.
  EXPECT_EQ(qGray(picture.pixel(620, 10)), 64);
  EXPECT_EQ(qGray(picture.pixel(10, 10)), 237) << "the bar's background";
}

}  // namespace
}  // namespace platform::test
