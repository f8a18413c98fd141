/*
 * Brings the strips held into line with the monitors GDK reports. Placement calls, the release of
 * a hold, monitor signals and closed strips all end in check(), which has OutputChoice compare
 * both sides, then drops and shows strips. Signals and closures get there through the zero timer,
 * the others directly. Until start() is called, check() does nothing.
 */
#include "platform/desktop/wayland/OutputKeeper.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/desktop/wayland/OutputChoice.h"

namespace platform {

OutputKeeper::OutputKeeper(GdkDisplay* display, MakeStrip makeStrip)
    : mDisplay(display), mMakeStrip(std::move(makeStrip)) {
  mCheck.setSingleShot(true);
  QObject::connect(&mCheck, &QTimer::timeout, [this] { check(); });
  for (const char* signal : {"monitor-added", "monitor-removed"}) {
    mDisplayHandlers.push_back(
        g_signal_connect(mDisplay, signal, G_CALLBACK(onOutputsChanged), this));
  }
}

OutputKeeper::~OutputKeeper() {
  for (const unsigned long handler : mDisplayHandlers) {
    g_signal_handler_disconnect(mDisplay, handler);
  }
  // Members are destroyed in reverse order of declaration, so without this the strips would
  // outlive mCheck, which stripClosed() uses.
  mStrips.clear();
}

void OutputKeeper::start(StatusBarScreens screens, bool hidden) {
  mStarted = true;
  setPlacement(screens, hidden);
}

void OutputKeeper::setPlacement(StatusBarScreens screens, bool hidden) {
  mScreens = screens;
  mHidden = hidden;
  check();
}

void OutputKeeper::hold(bool held) {
  mHeld = held;
  if (!held) check();
}

void OutputKeeper::stripClosed() {
  // check() may destroy strips, so it runs from the event loop and not inside this call. Starting
  // the timer again before it fires still gives one check.
  mCheck.start(0);
}

void OutputKeeper::check() {
  if (!mStarted || mHeld) return;
  std::vector<OutputChoice::Output> outputs;
  const int count = gdk_display_get_n_monitors(mDisplay);
  for (int i = 0; i < count; ++i) outputs.push_back(gdk_display_get_monitor(mDisplay, i));
  std::vector<OutputChoice::Held> held;
  for (const auto& strip : mStrips) held.push_back({strip->monitor(), strip->isShown()});
  const OutputChoice::Change change = OutputChoice::plan(outputs, held, mScreens, mHidden);
  std::erase_if(mStrips, [&change](const auto& strip) {
    return std::find(change.drop.begin(), change.drop.end(), strip->monitor()) != change.drop.end();
  });
  for (const OutputChoice::Output output : change.show) {
    auto strip = std::find_if(mStrips.begin(), mStrips.end(),
                              [output](const auto& s) { return s->monitor() == output; });
    if (strip == mStrips.end()) {
      GdkMonitor* monitor = static_cast<GdkMonitor*>(const_cast<void*>(output));
      mStrips.push_back(mMakeStrip(monitor));
      // push_back may move the vector's storage, so the iterator is taken afresh.
      strip = std::prev(mStrips.end());
    }
    (*strip)->show();
  }
}

void OutputKeeper::onOutputsChanged(void*, void*, void* keeper) {
  static_cast<OutputKeeper*>(keeper)->mCheck.start(0);
}

}  // namespace platform
