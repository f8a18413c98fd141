#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <memory>
#include <vector>

#include <QSocketNotifier>

#include "platform/desktop/x11/DockArea.h"

namespace platform {

// Reads what the X server holds about the other docks: each client's strut, the window
// manager's work area and the root's size, and tells when any of them changes (a panel that
// comes, goes, moves or changes size). It watches through a connection of its own, so that the
// events it asks for leave the toolkit's own untouched. Inert where no X server can be reached.
class X11DockWatcher {
 public:
  explicit X11DockWatcher(std::function<void()> changed);
  ~X11DockWatcher();
  X11DockWatcher(const X11DockWatcher&) = delete;
  X11DockWatcher& operator=(const X11DockWatcher&) = delete;

  bool isWatching() const { return mConnection != nullptr; }
  // The desktop now, leaving out the struts of the windows in own.
  DockArea::Desktop read(const std::vector<xcb_window_t>& own);

 private:
  xcb_atom_t atom(const char* name);
  void watchRoot();
  // Starts watching the struts of clients that are new since the last look.
  void watchClients(const std::vector<xcb_window_t>& clients);
  std::vector<xcb_window_t> clients();
  void readEvents();

  std::function<void()> mChanged;
  xcb_connection_t* mConnection = nullptr;
  xcb_window_t mRoot = 0;
  xcb_atom_t mClientList = 0, mWorkArea = 0, mCurrentDesktop = 0, mStrut = 0, mStrutPartial = 0;
  std::vector<xcb_window_t> mWatched;
  std::unique_ptr<QSocketNotifier> mNotifier;
};

}  // namespace platform
