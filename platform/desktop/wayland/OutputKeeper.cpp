/*
 * Hides and re-shows the window as outputs come and go. The window's delete-event and the
 * display's monitor signals only start a zero-length single-shot timer; check() then decides from
 * the state it finds once the event loop runs again. Until start() has been called, check()
 * returns at once.
 */
#include "platform/desktop/wayland/OutputKeeper.h"

#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>

namespace platform {

OutputKeeper::OutputKeeper(GtkWidget* window) : mWindow(window) {
  mCheck.setSingleShot(true);
  QObject::connect(&mCheck, &QTimer::timeout, [this] { check(); });
  mDeleteHandler = g_signal_connect(mWindow, "delete-event", G_CALLBACK(onDelete), this);
  GdkDisplay* display = gtk_widget_get_display(mWindow);
  for (const char* signal : {"monitor-added", "monitor-removed"}) {
    mDisplayHandlers.push_back(
        g_signal_connect(display, signal, G_CALLBACK(onOutputsChanged), this));
  }
}

// The window must still be alive here, since its display and its own handler are reached through
// it.
OutputKeeper::~OutputKeeper() {
  GdkDisplay* display = gtk_widget_get_display(mWindow);
  for (const unsigned long handler : mDisplayHandlers)
    g_signal_handler_disconnect(display, handler);
  g_signal_handler_disconnect(mWindow, mDeleteHandler);
}

void OutputKeeper::start() {
  mStarted = true;
  check();
}

void OutputKeeper::check() {
  if (!mStarted) return;
  GtkWindow* window = GTK_WINDOW(mWindow);
  GdkDisplay* display = gtk_widget_get_display(mWindow);
  const int count = gdk_display_get_n_monitors(display);
  // The compositor picks the output until the window has had to move; then it names one.
  GdkMonitor* mine = gtk_layer_get_monitor(window);
  bool exists = mine == nullptr;
  for (int i = 0; i < count && !exists; ++i) exists = gdk_display_get_monitor(display, i) == mine;
  if (exists && gtk_widget_get_visible(mWindow)) return;
  gtk_widget_hide(mWindow);
  if (count == 0) return;  // back when an output is added
  // With two outputs left and mine not among them, exists is false and monitor 0 is named; a null
  // mine is passed on as null, leaving the choice to the compositor.
  gtk_layer_set_monitor(window, exists ? mine : gdk_display_get_monitor(display, 0));
  gtk_widget_show(mWindow);
}

int OutputKeeper::onDelete(GtkWidget*, void*, void* keeper) {
  auto* self = static_cast<OutputKeeper*>(keeper);
  gtk_widget_hide(self->mWindow);
  self->mCheck.start(0);
  // TRUE stops GTK's default handling, which would destroy the window.
  return TRUE;
}

void OutputKeeper::onOutputsChanged(void*, void*, void* keeper) {
  static_cast<OutputKeeper*>(keeper)->mCheck.start(0);
}

}  // namespace platform
