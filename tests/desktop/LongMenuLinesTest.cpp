#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTextLayout>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/panel/MenuLineElider.h"
#include "platform/desktop/x11/QtMenuMirror.h"
#include "tests/unit/AppDelegateFixture.h"

namespace {

// Names and titles as long as players send them, in the menu as it is shown.
class LongMenuLines : public AppDelegate {
 protected:
  void TearDown() override {
    if (mirror) mirror->qmenu().hide();
  }

  static std::string repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
  }
  void announce(const std::string& title) {
    postPlayerInfo(platform::Dictionary{{"Player State", platform::Value("Playing")},
                                        {"Name", platform::Value(title)},
                                        {"Artist", platform::Value("Ann")}});
  }
  void mirrorTheMenu() {
    openMenu();
    mirror = std::make_unique<platform::QtMenuMirror>(*interface->menu());
  }
  // The action of the first line titled, before eliding, title.
  QAction* actionFor(const QMenu& qmenu, const std::string& title) {
    for (QAction* action : qmenu.actions()) {
      const platform::QtMenuMirror::Choice choice = mirror->choiceFor(action);
      if (choice.item && choice.item->title() == title) return action;
    }
    return nullptr;
  }
  QMenu* submenuTitled(const QMenu& qmenu, const QString& title) {
    for (QAction* action : qmenu.actions()) {
      if (action->menu() && action->text() == title) return action->menu();
    }
    return nullptr;
  }
  static int screenWidth() { return QGuiApplication::primaryScreen()->availableGeometry().width(); }
  // The widest a menu may be: a third of the screen. The elider leaves room for a line's check
  // mark, icon and margins in line heights, which another font's hinting may make a pixel or
  // two short of the style's; a menu that did not elide would be hundreds of pixels wider.
  static int widestMenu() { return screenWidth() / 3 + 3; }
  static int screenHeight() {
    return QGuiApplication::primaryScreen()->availableGeometry().height();
  }

  std::unique_ptr<platform::QtMenuMirror> mirror;
};

TEST_F(LongMenuLines, ALongIdentityAndTitleStayWithinAThirdOfTheScreenAndOpenUnderTheItem) {
  // The bridge cuts an Identity to 1000 code points; a title of 300 characters passes whole.
  const std::string identity = repeated("Player ", 143).substr(0, 1000);
  const std::string title = repeated("Longer and longer ", 17).substr(0, 300);
  player.running = true;
  player.identity = identity;
  player.players = {{"long", identity}};
  player.followed = "long";
  start();
  announce(title);
  mirrorTheMenu();

  QMenu& qmenu = mirror->qmenu();
  const QPoint underTheItem(screenWidth() / 2, 22);
  qmenu.popup(underTheItem);
  QApplication::processEvents();
  EXPECT_LE(qmenu.width(), widestMenu());
  EXPECT_EQ(qmenu.geometry().topLeft(), underTheItem) << "moved to fit the screen";

  QAction* titleLine = actionFor(qmenu, title);
  ASSERT_NE(titleLine, nullptr);
  EXPECT_TRUE(titleLine->text().contains(QString::fromUtf8(platform::MenuLineElider::kEllipsis)));
  EXPECT_EQ(titleLine->toolTip().toStdString(), title) << "the whole title in the tooltip";
  QAction* artistLine = actionFor(qmenu, "Ann");
  ASSERT_NE(artistLine, nullptr);
  EXPECT_EQ(artistLine->text(), "Ann");
  EXPECT_TRUE(artistLine->toolTip() == artistLine->text()) << "a line that fits has no tooltip";

  QMenu* options = submenuTitled(qmenu, "Options");
  ASSERT_NE(options, nullptr);
  QMenu* players = submenuTitled(*options, "Player");
  ASSERT_NE(players, nullptr);
  emit players->aboutToShow();
  EXPECT_LE(players->sizeHint().width(), widestMenu());
}

// 200 players of mixed names, and a stored choice of garbage: every menu of players fits the
// screen, each holding at most a screenful, the rest behind "More".
TEST_F(LongMenuLines, TwoHundredPlayersAndAGarbageChoiceGiveMenusThatFitTheScreen) {
  for (int i = 0; i < 200; ++i) {
    // Appended, not "p" + ...: g++ 12's optimiser warns falsely on that form (-Wrestrict).
    std::string name = "p";
    name += std::to_string(i);
    std::string numbered = "Player ";
    numbered += std::to_string(i);
    std::string identity = i % 3 == 0   ? numbered
                           : i % 3 == 1 ? repeated("\xD7\xA0\xD7\x92\xD7\x9F ", 80)
                                        : repeated("Long name ", 60) + std::to_string(i);
    player.players.push_back({name, identity});
  }
  store->write("player", platform::Value(repeated("\x01garbage\xFF\xFE value ", 400)));
  start();
  mirrorTheMenu();

  QMenu* options = submenuTitled(mirror->qmenu(), "Options");
  ASSERT_NE(options, nullptr);
  QMenu* playerMenu = submenuTitled(*options, "Player");
  ASSERT_NE(playerMenu, nullptr);
  // Down the chain of "More" menus from top: every menu fits the screen; the commands in all.
  const auto commandsFrom = [&](QMenu* top) {
    int commands = 0;
    int menus = 0;
    for (QMenu* level = top; level != nullptr; level = submenuTitled(*level, "More")) {
      emit level->aboutToShow();
      ++menus;
      const QSize size = level->sizeHint();
      EXPECT_LE(size.width(), widestMenu()) << "menu " << menus;
      EXPECT_LE(size.height(), screenHeight()) << "menu " << menus;
      for (QAction* action : level->actions()) commands += mirror->choiceFor(action).item ? 1 : 0;
    }
    return std::pair(commands, menus);
  };
  EXPECT_EQ(commandsFrom(playerMenu), std::pair(1 + 200 + 1, 11))
      << "Automatic, every player and the stored choice";
  QMenu* ignore = submenuTitled(*playerMenu, "Ignore");
  ASSERT_NE(ignore, nullptr);
  EXPECT_EQ(commandsFrom(ignore), std::pair(200, 10));
}

// Cut from the end in its own direction: a right-to-left title keeps its first words on the
// right, and the ellipsis stands at its left, as the menu lays the line out.
TEST_F(LongMenuLines, AnElidedRightToLeftTitleEndsInAnEllipsisOnItsLeft) {
  const std::string title = repeated("\xD7\xA9\xD7\x99\xD7\xA8 ", 200);  // "שיר " again and again
  start();
  announce(title);
  mirrorTheMenu();
  QAction* line = actionFor(mirror->qmenu(), title);
  ASSERT_NE(line, nullptr);
  const QString text = line->text();
  const qsizetype ellipsis = text.indexOf(QChar(0x2026));
  ASSERT_GT(ellipsis, 0) << text.toStdString();

  QTextLayout layout(text, mirror->qmenu().font());
  QTextOption option;
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  const QTextLine laidOut = layout.createLine();
  layout.endLayout();
  // Between two right-to-left characters a cursor stands at the left of the first: the ellipsis
  // is laid out right to left, and left of every letter.
  const qreal ellipsisLeft = laidOut.cursorToX(ellipsis + 1);
  const qreal ellipsisRight = laidOut.cursorToX(ellipsis);
  EXPECT_LT(ellipsisLeft, ellipsisRight);
  for (qsizetype i = 2; i < ellipsis; ++i) {
    EXPECT_LE(ellipsisRight, laidOut.cursorToX(i)) << "after character " << i;
  }
}

}  // namespace
