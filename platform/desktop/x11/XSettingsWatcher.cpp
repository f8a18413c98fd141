/*
 * Follows the window that owns the settings selection and calls back when its settings may differ.
 * Construction subscribes to the root window, looks up the current owner, then installs the event
 * filter; from there each matching X event either calls back at once or first looks up the new
 * owner. The remembered owner window ties these together, since property and destroy events count
 * only when they name it.
 */
#include "platform/desktop/x11/XSettingsWatcher.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <QCoreApplication>
#include <QGuiApplication>

namespace platform {

namespace {

// The caller owns an xcb reply and must release it with free, which this does on every return
// path.
template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// Waits for the server's answer. The 0 has the server create a missing name, so the atom is valid
// even before a daemon has ever run.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  ReplyPtr<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
          nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

}  // namespace

XSettingsWatcher::XSettingsWatcher(std::function<void()> changed) : mChanged(std::move(changed)) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  mConnection = x11 ? x11->connection() : nullptr;
  if (mConnection == nullptr) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(mConnection)).data;
  if (screen == nullptr) return;
  mRoot = screen->root;
  mSelection = internAtom(mConnection, "_XSETTINGS_S0");
  mSettings = internAtom(mConnection, "_XSETTINGS_SETTINGS");
  mManager = internAtom(mConnection, "MANAGER");
  // A daemon that takes over announces itself to the root window's structure listeners.
  selectOn(mRoot, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  // Looked up after the root subscription, so a daemon taking over after this query is still heard
  // through its announcement.
  followOwner();
  QCoreApplication::instance()->installNativeEventFilter(this);
}

XSettingsWatcher::~XSettingsWatcher() {
  if (QCoreApplication* application = QCoreApplication::instance()) {
    application->removeNativeEventFilter(this);
  }
}

// Does nothing when the attributes cannot be read, as when the window has already gone.
void XSettingsWatcher::selectOn(xcb_window_t window, std::uint32_t events) {
  ReplyPtr<xcb_get_window_attributes_reply_t> attributes(
      xcb_get_window_attributes_reply(mConnection, xcb_get_window_attributes(mConnection, window),
                                      nullptr),
      &std::free);
  if (!attributes) return;
  // Event masks are per client: Qt's own selection on the window is kept.
  const std::uint32_t mask = attributes->your_event_mask | events;
  xcb_change_window_attributes(mConnection, window, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(mConnection);
}

void XSettingsWatcher::followOwner() {
  ReplyPtr<xcb_get_selection_owner_reply_t> owner(
      xcb_get_selection_owner_reply(mConnection, xcb_get_selection_owner(mConnection, mSelection),
                                    nullptr),
      &std::free);
  mOwner = owner ? owner->owner : xcb_window_t{XCB_NONE};
  if (mOwner != XCB_NONE) {
    selectOn(mOwner, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
  }
}

bool XSettingsWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (mConnection == nullptr || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks events sent by another client, as the daemon's announcement is: 33 arrives
  // as 161, and 161 & 0x7f is 33 again.
  switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
      const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
      if (mOwner != XCB_NONE && notify->window == mOwner && notify->atom == mSettings) mChanged();
      break;
    }
    case XCB_CLIENT_MESSAGE: {
      const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
      // Managers of other selections announce themselves the same way; the second data word names
      // the selection taken.
      if (client->window == mRoot && client->type == mManager &&
          client->data.data32[1] == mSelection) {
        followOwner();
        mChanged();
      }
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
      // After a takeover the old owner's destruction no longer matches and is ignored.
      if (mOwner != XCB_NONE && destroyed->window == mOwner) {
        mOwner = XCB_NONE;
        mChanged();
      }
      break;
    }
    default:
      break;
  }
  // Qt sees every event as before.
  return false;
}

}  // namespace platform
