#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <vector>

#include "platform/desktop/x11/PanelWindow.h"
#include "tests/doubles/ManualClock.h"
#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

// Counts its presses; opens the item's menu on one, as the program's view does.
class PressedView : public View {
 public:
  explicit PressedView(std::weak_ptr<StatusItem>& item) : mItem(item) {}
  int presses = 0;
  void drawRect(GraphicsContext&, const Rect&) override {}
  void mouseDown(const MouseEvent&) override {
    ++presses;
    if (auto item = mItem.lock(); item && item->menu()) item->popUpStatusItemMenu(*item->menu());
  }

 private:
  std::weak_ptr<StatusItem>& mItem;
};

// The X11 strip's tool tips and what screen readers see of it, on Qt's offscreen platform.
class PanelAccessibilityTest : public ::testing::Test {
 protected:
  PanelAccessibilityTest() {
    panel.resize(200, 22);
    item = bar.statusItemWithLength(StatusItem::kVariableLength);
    weakItem = item;
    view->setFrame(Rect::make(0, 0, 50, 22));
    item->setView(view);
    item->setToolTip([this] { return toolTip; });
  }
  // The help event Qt sends when the pointer rests at x.
  void restPointerAt(int x) {
    QHelpEvent event(QEvent::ToolTip, QPoint(x, 10), panel.mapToGlobal(QPoint(x, 10)));
    QApplication::sendEvent(&panel, &event);
  }

  ManualClock clock;
  RunLoop loop{clock};
  StatusBar bar;
  PanelWindow panel{bar, loop};
  std::weak_ptr<StatusItem> weakItem;
  std::shared_ptr<PressedView> view = std::make_shared<PressedView>(weakItem);
  std::shared_ptr<StatusItem> item;
  std::string toolTip = "Song\nBand\n1:23 (-2:15)";
};

// Qt lets a tip linger for a moment after it is told to go, unless a click or a key comes.
bool tipGoes() {
  return test::pollEventLoop([] { return !QToolTip::isVisible(); });
}

TEST_F(PanelAccessibilityTest, TheItemsTipShowsOverItAndNeverWhileItsMenuIsOpen) {
  restPointerAt(170);  // the item stands at x 150..199
  ASSERT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Song\nBand\n1:23 (-2:15)"));
  restPointerAt(20);
  EXPECT_TRUE(tipGoes()) << "no item there";
  toolTip.clear();
  restPointerAt(170);
  EXPECT_FALSE(QToolTip::isVisible()) << "an item without a tip shows none";

  toolTip = "Song";
  restPointerAt(170);
  ASSERT_TRUE(QToolTip::isVisible());
  auto menu = std::make_shared<Menu>();
  menu->addItem(std::make_shared<MenuItem>("Line", ""));
  item->setMenu(menu);
  bool tipWent = false;
  bool tipAskedWhileOpen = true;
  QTimer::singleShot(0, [&] {
    tipWent = tipGoes();
    restPointerAt(170);
    tipAskedWhileOpen = QToolTip::isVisible();
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  panel.popUpMenu(*menu, *item);
  EXPECT_TRUE(tipWent) << "the open menu took the tip away";
  EXPECT_FALSE(tipAskedWhileOpen);
}

TEST_F(PanelAccessibilityTest, TheItemIsAButtonNamedLyrabarThatSaysWhatItShowsAndOpensItsMenu) {
  item->setAccessibilityDescription("Song, Band");
  QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(&panel);
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(strip->childCount(), 1);
  QAccessibleInterface* button = strip->child(0);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->role(), QAccessible::Button);
  EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Lyrabar"));
  EXPECT_EQ(button->text(QAccessible::Description), QStringLiteral("Song, Band"));
  EXPECT_EQ(button->parent(), strip);
  EXPECT_EQ(strip->indexOfChild(button), 0);
  EXPECT_EQ(button->rect(), QRect(panel.mapToGlobal(QPoint(150, 0)), QSize(50, 22)));
  EXPECT_EQ(
      strip->childAt(panel.mapToGlobal(QPoint(170, 5)).x(), panel.mapToGlobal(QPoint(170, 5)).y()),
      button);
  EXPECT_EQ(strip->child(0), button) << "one interface for the item, not one per asking";

  item->setAccessibilityDescription("Song, Band, paused");
  EXPECT_EQ(button->text(QAccessible::Description), QStringLiteral("Song, Band, paused"));

  // Pressed, it opens the menu, from the event loop: the screen reader's call returns first.
  QAccessibleActionInterface* actions = button->actionInterface();
  ASSERT_NE(actions, nullptr);
  ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  auto menu = std::make_shared<Menu>();
  menu->addItem(std::make_shared<MenuItem>("Line", ""));
  item->setMenu(menu);
  bool opened = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      opened = true;
      popup->close();
    }
  });
  closer.start(10);
  actions->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(view->presses, 0);
  EXPECT_TRUE(test::pollEventLoop([&] { return view->presses == 1 && opened; }));
  closer.stop();

  // An item that has gone leaves no button behind.
  item.reset();
  EXPECT_EQ(strip->childCount(), 0);
  EXPECT_FALSE(button->isValid());
}

}  // namespace
}  // namespace platform
