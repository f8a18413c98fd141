#include "platform/desktop/wayland/GtkMenuPresenter.h"

#include <gtk/gtk.h>

#include <algorithm>

#include <QEventLoop>
#include <QMetaObject>

#include "platform/desktop/panel/MenuPopUp.h"
#include "platform/desktop/wayland/GtkMenuMirror.h"

namespace platform {

namespace {

// Posted, not called: GTK deactivates the menu and only then activates the chosen line, in the
// same event; the loop ends once both are done.
void quitSoon(GtkWidget*, void* loop) {
  QMetaObject::invokeMethod(static_cast<QEventLoop*>(loop), &QEventLoop::quit,
                            Qt::QueuedConnection);
}

// Pops the menu up and runs the event loop until it is gone.
void runUntilClosed(GtkWidget* menu, GtkWidget* parent, const QRect& item, StatusBarEdge edge) {
  QEventLoop loop;
  const gulong deactivated = g_signal_connect(menu, "deactivate", G_CALLBACK(quitSoon), &loop);
  const gulong hidden = g_signal_connect(menu, "hide", G_CALLBACK(quitSoon), &loop);
  GdkWindow* window = parent != nullptr ? gtk_widget_get_window(parent) : nullptr;
  if (window != nullptr) {
    // Attached, the menu takes the strip's screen and style, and GTK knows its parent surface.
    if (gtk_menu_get_attach_widget(GTK_MENU(menu)) == nullptr) {
      gtk_menu_attach_to_widget(GTK_MENU(menu), parent, nullptr);
    }
    const GdkRectangle rect{item.x(), item.y(), std::max(item.width(), 1),
                            std::max(item.height(), 1)};
    // Away from the strip's edge: below an item at the top, above one at the bottom.
    const bool above = edge == StatusBarEdge::Bottom;
    gtk_menu_popup_at_rect(GTK_MENU(menu), window, &rect,
                           above ? GDK_GRAVITY_NORTH_WEST : GDK_GRAVITY_SOUTH_WEST,
                           above ? GDK_GRAVITY_SOUTH_WEST : GDK_GRAVITY_NORTH_WEST, nullptr);
  } else {
    gtk_menu_popup_at_pointer(GTK_MENU(menu), nullptr);
  }
  // A pop-up the display refused never shows, and no signal would end the wait.
  if (gtk_widget_get_visible(menu)) loop.exec();
  g_signal_handler_disconnect(menu, deactivated);
  g_signal_handler_disconnect(menu, hidden);
}

}  // namespace

void GtkMenuPresenter::popUp(Menu& menu, GtkWidget* parent, const QRect& item, StatusBarEdge edge) {
  MenuPopUp::show(
      mRunLoop, menu, mShowing, [&] { return GtkMenuMirror(menu, &mTitles); },
      [&](GtkMenuMirror& mirror) {
        runUntilClosed(mirror.gtkMenu(), parent, item, edge);
        return mirror.takeChoice();
      });
}

}  // namespace platform
