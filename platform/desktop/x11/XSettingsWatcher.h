#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <functional>

namespace platform {

// Tells when the settings the X server's settings daemon publishes (XSettings) may have changed:
// the daemon rewrote them, a daemon took over the screen's settings, or the daemon went. It
// listens on Qt's own connection, adding to the events Qt selects, never taking any away.
// Without an X11 connection it tells nothing.
class XSettingsWatcher : public QAbstractNativeEventFilter {
 public:
  explicit XSettingsWatcher(std::function<void()> changed);
  ~XSettingsWatcher() override;
  XSettingsWatcher(const XSettingsWatcher&) = delete;
  XSettingsWatcher& operator=(const XSettingsWatcher&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void selectOn(xcb_window_t window, std::uint32_t events);
  void followOwner();

  std::function<void()> mChanged;
  xcb_connection_t* mConnection = nullptr;
  xcb_window_t mRoot = XCB_NONE;
  xcb_window_t mOwner = XCB_NONE;
  xcb_atom_t mSelection = XCB_ATOM_NONE;
  xcb_atom_t mSettings = XCB_ATOM_NONE;
  xcb_atom_t mManager = XCB_ATOM_NONE;
};

}  // namespace platform
