#include "platform/desktop/x11/MenuPresenter.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

#include "platform/desktop/session/RunLoopDriver.h"
#include "platform/interface/MenuDelegate.h"
#include "platform/interface/MenuTarget.h"
#include "tests/doubles/ManualClock.h"
#include "tests/support/MenuJournal.h"

namespace platform {
namespace {

using Journal = test::MenuJournal;

QAction* visibleAction(const QString& text) {
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!popup) return nullptr;
  for (QAction* action : popup->actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

// Picks an item the way a user does, so exec() returns it.
void choose(QAction* action) {
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  popup->setActiveAction(action);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(popup, &enter);
}

// Everything happens inside the menu's own event loop, from a common-mode timer of the run
// loop: that it fires at all shows the driver keeps going while the menu tracks the mouse.
TEST(MenuPresenterTest, TracksEventsWhileOpenAndPerformsTheChoiceAfterClosing) {
  ManualClock clock;
  RunLoop loop(clock);
  RunLoopDriver driver(loop);
  Journal journal;
  Menu menu;
  menu.setDelegate(&journal);
  auto first = std::make_shared<MenuItem>("First", "first");
  auto second = std::make_shared<MenuItem>("Second", "second");
  for (auto& item : {first, second}) {
    item->setTarget(&journal);
    menu.addItem(item);
  }

  bool defaultTimerFired = false;
  auto defaultTimer =
      loop.addTimer(0, 0, false, TimerMode::Default, [&](Timer&) { defaultTimerFired = true; });
  RunLoopMode modeSeen = RunLoopMode::Default;
  bool followedRename = false;
  bool defaultTimerHeld = false;
  auto tracking = loop.addTimer(0, 0, false, TimerMode::Common, [&](Timer&) {
    modeSeen = loop.currentMode();
    defaultTimerHeld = !defaultTimerFired;
    second->setTitle("Renamed");
    QAction* renamed = visibleAction("Renamed");
    followedRename = renamed != nullptr;
    if (renamed) {
      choose(renamed);
    } else if (auto* popup = QApplication::activePopupWidget()) {
      popup->close();
    }
  });

  // Only a broken driver gets here: the menu is closed so the test fails instead of hanging.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    if (auto* popup = QApplication::activePopupWidget()) popup->close();
  });
  watchdog.start(10000);

  MenuPresenter presenter(loop);
  presenter.popUp(menu, QPoint(10, 22));

  EXPECT_EQ(modeSeen, RunLoopMode::EventTracking);
  EXPECT_TRUE(defaultTimerHeld);
  EXPECT_TRUE(followedRename);
  EXPECT_EQ(journal.events, (std::vector<std::string>{"willOpen", "didClose", "perform second"}));
  EXPECT_EQ(loop.currentMode(), RunLoopMode::Default);
  EXPECT_FALSE(presenter.isShowing());
  QCoreApplication::processEvents();
  EXPECT_TRUE(defaultTimerFired);
}

}  // namespace
}  // namespace platform
