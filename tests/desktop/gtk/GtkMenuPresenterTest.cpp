/*
 * Opens menus with GtkMenuPresenter over a GTK window and checks what happens until they close.
 * popUp returns only after the menu has closed, so each test first adds a common-mode timer that
 * finds the open menu, inspects it and ends it by choosing a line or cancelling. The RunLoopDriver
 * must exist before that, since it keeps the run loop's timers firing meanwhile. The journal is
 * both delegate and target, so one list shows the order of opening, closing and performing.
 */
#include "platform/desktop/wayland/GtkMenuPresenter.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/desktop/session/RunLoopDriver.h"
#include "platform/interface/MenuDelegate.h"
#include "platform/interface/MenuTarget.h"
#include "tests/doubles/ManualClock.h"
#include "tests/support/MenuJournal.h"
#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

using Journal = test::MenuJournal;

// The menu on screen, and its line with the given label.
GtkWidget* shownMenu() {
  // GTK puts a popped-up menu in a toplevel window of its own, so the menu is looked for as the
  // child of each toplevel. Gives null when none is visible.
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* window = windows; window != nullptr; window = window->next) {
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window->data));
    if (child != nullptr && GTK_IS_MENU(child) && gtk_widget_get_visible(child)) found = child;
  }
  g_list_free(windows);
  return found;
}

GtkWidget* lineLabelled(GtkWidget* menu, const std::string& text) {
  GtkWidget* found = nullptr;
  GList* lines = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* line = lines; line != nullptr; line = line->next) {
    GtkWidget* box = gtk_bin_get_child(GTK_BIN(line->data));
    // Passes over lines that have no box, such as separators.
    if (box == nullptr || !GTK_IS_BOX(box)) continue;
    GList* parts = gtk_container_get_children(GTK_CONTAINER(box));
    // The count is checked first because the label is read from the second part.
    if (g_list_length(parts) == 2 && text == gtk_label_get_text(GTK_LABEL(parts->next->data))) {
      found = GTK_WIDGET(line->data);
    }
    g_list_free(parts);
  }
  g_list_free(lines);
  return found;
}

// Everything happens inside the pop-up's nested loop, from a common-mode timer of the run loop:
// that it fires at all shows the driver keeps going while the menu is open.
TEST(GtkMenuPresenterTest, TracksEventsWhileOpenAndPerformsTheChoiceAfterClosing) {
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

  GtkWidget* parent = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(parent), 200, 22);
  gtk_widget_show(parent);

  bool defaultTimerFired = false;
  // Due at once, like the tracking timer, so only its mode can hold it back while the menu is
  // open.
  auto defaultTimer =
      loop.addTimer(0, 0, false, TimerMode::Default, [&](Timer&) { defaultTimerFired = true; });
  RunLoopMode modeSeen = RunLoopMode::Default;
  bool defaultTimerHeld = false;
  bool followedRename = false;
  auto tracking = loop.addTimer(0, 0, false, TimerMode::Common, [&](Timer&) {
    modeSeen = loop.currentMode();
    // Has to be noted while the menu is open, because the default timer is free to fire once it
    // has closed.
    defaultTimerHeld = !defaultTimerFired;
    // The line is then looked up by its new title, which finds it only if the open menu has
    // followed the change.
    second->setTitle("Renamed");
    GtkWidget* shown = shownMenu();
    GtkWidget* renamed = shown != nullptr ? lineLabelled(shown, "Renamed") : nullptr;
    followedRename = renamed != nullptr;
    // As a click on a line does: the menu deactivates first, then the line activates.
    if (renamed != nullptr) {
      gtk_menu_shell_activate_item(GTK_MENU_SHELL(shown), renamed, TRUE);
    } else if (shown != nullptr) {
      // Without the line to choose, the menu is still closed, so that popUp returns and the test
      // fails on its expectations instead of hanging.
      gtk_menu_shell_cancel(GTK_MENU_SHELL(shown));
    }
  });

  GtkMenuPresenter presenter(loop);
  presenter.popUp(menu, parent, QRect(10, 0, 40, 22));

  EXPECT_EQ(modeSeen, RunLoopMode::EventTracking);
  EXPECT_TRUE(defaultTimerHeld);
  EXPECT_TRUE(followedRename);
  EXPECT_EQ(journal.events, (std::vector<std::string>{"willOpen", "didClose", "perform second"}));
  EXPECT_EQ(loop.currentMode(), RunLoopMode::Default);
  EXPECT_FALSE(presenter.isShowing());
  // The default timer was held back, not lost: it fires once the loop runs in its default mode
  // again.
  EXPECT_TRUE(test::pollEventLoop([&] { return defaultTimerFired; }));
  gtk_widget_destroy(parent);
}

// The menu hangs from the item away from the strip's edge, never over the strip: below an item
// at the top, above one at the bottom.
TEST(GtkMenuPresenterTest, OpensAwayFromTheStripsEdge) {
  ManualClock clock;
  RunLoop loop(clock);
  RunLoopDriver driver(loop);
  Journal journal;
  Menu menu;
  menu.setDelegate(&journal);
  auto line = std::make_shared<MenuItem>("Line", "line");
  line->setTarget(&journal);
  menu.addItem(line);

  GtkWidget* parent = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(parent), 300, 22);
  gtk_window_move(GTK_WINDOW(parent), 100, 200);
  gtk_widget_show(parent);
  // A window's move can take effect later than the call, and the positions expected below hold
  // only once the strip is at 200.
  ASSERT_TRUE(test::pollEventLoop([&] {
    int x = 0;
    int y = 0;
    GdkWindow* window = gtk_widget_get_window(parent);
    if (window != nullptr) gdk_window_get_origin(window, &x, &y);
    return y == 200;
  }));

  for (const StatusBarEdge edge : {StatusBarEdge::Top, StatusBarEdge::Bottom}) {
    SCOPED_TRACE(edge == StatusBarEdge::Top ? "top" : "bottom");
    QRect shownAt;
    auto measure = loop.addTimer(0, 0, false, TimerMode::Common, [&](Timer&) {
      GtkWidget* shown = nullptr;
      // The menu may not be mapped or laid out when the timer fires, so this polls until its
      // window has a real height.
      test::pollEventLoop([&] {
        shown = shownMenu();
        GtkWidget* toplevel = shown != nullptr ? gtk_widget_get_toplevel(shown) : nullptr;
        if (toplevel == nullptr || !gtk_widget_get_mapped(toplevel)) return false;
        int x = 0;
        int y = 0;
        gdk_window_get_origin(gtk_widget_get_window(toplevel), &x, &y);
        shownAt = QRect(x, y, gtk_widget_get_allocated_width(toplevel),
                        gtk_widget_get_allocated_height(toplevel));
        return shownAt.height() > 1;
      });
      // Cancels even when the measuring timed out, or popUp would not return.
      if (shown != nullptr) gtk_menu_shell_cancel(GTK_MENU_SHELL(shown));
    });
    GtkMenuPresenter presenter(loop);
    presenter.popUp(menu, parent, QRect(10, 0, 40, 22), edge);
    ASSERT_GT(shownAt.height(), 1);
    EXPECT_FALSE(shownAt.intersects(QRect(100, 200, 300, 22))) << "over the strip";
    // The item's rectangle is relative to the parent: 100 + 10 = 110.
    EXPECT_EQ(shownAt.left(), 110) << "level with the item";
    if (edge == StatusBarEdge::Top) {
      // The strip starts at 200 and is 22 high, so the first row below it is 222.
      EXPECT_EQ(shownAt.top(), 222);
    } else {
      // QRect::bottom() is the last row inside the rectangle, so one more is the row where the
      // strip begins.
      EXPECT_EQ(shownAt.bottom() + 1, 200);
    }
  }
  gtk_widget_destroy(parent);
}

}  // namespace
}  // namespace platform
