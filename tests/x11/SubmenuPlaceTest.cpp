#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <vector>

#include "platform/desktop/x11/QtMenuMirror.h"
#include "platform/desktop/x11/SubmenuPlacingMenu.h"

namespace platform {
namespace {

std::shared_ptr<Menu> menuOf(const std::vector<std::shared_ptr<MenuItem>>& items) {
  auto menu = std::make_shared<Menu>();
  for (const auto& item : items) menu->addItem(item);
  return menu;
}

std::shared_ptr<MenuItem> line(const char* title, std::shared_ptr<Menu> submenu = nullptr) {
  auto item = std::make_shared<MenuItem>(title, "");
  if (submenu) item->setSubmenu(std::move(submenu));
  return item;
}

// Opens, from the keyboard as a user can, the last line of the menu on top, which holds a
// sub-menu; returns the sub-menu once it is on top.
QMenu* openLastLine() {
  auto* top = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!top) return nullptr;
  top->setActiveAction(top->actions().last());
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(top, &right);
  auto* opened = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  return opened != top ? opened : nullptr;
}

// The program's menu in shape: Options, whose Player sub-menu holds Ignore, its last line each
// time so that the keyboard reaches it. Opened at either end of the screen, each sub-menu stands
// beside the one it opens from, and none covers another.
TEST(SubmenuPlaceTest, EachSubmenuOpensBesideItsParentNeverOverAnyOpenMenu) {
  auto ignore = menuOf({line("mpv"), line("Audacious")});
  auto player = menuOf({line("Automatic (mpv)"), line("mpv"), line("Ignore", ignore)});
  auto options = menuOf(
      {line("Show Artist"), line("Show Album"), line("Launch at Login"), line("Player", player)});
  auto top = menuOf(
      {line("Evening Sine in A"), line("Test Tones"), line("Play"), line("Options", options)});
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();

  struct Case {
    const char* where;
    int x;
    bool leftwards;  // the side every sub-menu is expected on
  };
  for (const Case& c : {Case{"at the right end", screen.right() - 40, true},
                        Case{"at the left end", screen.left(), false}}) {
    SCOPED_TRACE(c.where);
    top->update();
    QtMenuMirror mirror(*top);
    std::vector<QRect> opened;
    QTimer::singleShot(0, [&] {
      opened.push_back(mirror.qmenu().geometry());
      for (int depth = 0; depth < 3; ++depth) {
        QMenu* submenu = openLastLine();
        if (!submenu) break;
        opened.push_back(submenu->geometry());
      }
      mirror.qmenu().close();
    });
    mirror.qmenu().exec(QPoint(c.x, 22));
    ASSERT_EQ(opened.size(), 4u) << "each sub-menu opened";
    for (std::size_t i = 1; i < opened.size(); ++i) {
      SCOPED_TRACE(i);
      const QRect& parent = opened[i - 1];
      const QRect& menu = opened[i];
      EXPECT_TRUE(screen.contains(menu));
      if (c.leftwards) {
        EXPECT_EQ(menu.right() + 1, parent.left()) << "its right edge at its parent's left";
      } else {
        EXPECT_EQ(menu.left(), parent.right() + 1) << "its left edge at its parent's right";
      }
      for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(menu.intersects(opened[j])) << j;
    }
  }
}

TEST(SubmenuPlaceTest, AWayIsFoundWhereTheScreenIsNarrow) {
  const QRect screen(0, 0, 400, 300);
  struct Case {
    int width;
    QRect parent;
    bool leftwards;
    int x;
  };
  const Case cases[] = {
      {100, QRect(0, 0, 150, 50), false, 150},    // room on the right
      {100, QRect(0, 0, 150, 50), true, 150},     // leftwards preferred, no room on the left
      {100, QRect(250, 0, 150, 50), false, 150},  // no room on the right
      {100, QRect(150, 0, 100, 50), true, 50},    // room on both, leftwards kept
      {300, QRect(140, 0, 150, 50), false, 0},    // room on neither: the left, with more room
      {300, QRect(50, 0, 150, 50), true, 100},    // room on neither: the right, kept on screen
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SubmenuPlacingMenu::besideParent(c.width, c.parent, screen, c.leftwards), c.x)
        << c.parent.left() << " " << c.leftwards;
  }
}

}  // namespace
}  // namespace platform
