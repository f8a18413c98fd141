/*
 * Gathers, over its own xcb connection, the root's size, the current desktop's work area and the
 * struts of other clients. The constructor connects, interns the atoms, selects events on the root
 * and ties the socket to readEvents, which boils each batch of events down to at most one mChanged
 * call. That call carries no data, so whoever receives it calls read for a fresh snapshot. read
 * also selects events on the client windows, so a client's strut changes are noticed only after a
 * read has listed it.
 */
#include "platform/desktop/x11/X11DockWatcher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// Replies and events from xcb are malloc'ed blocks that the caller frees. A failed request gives
// null, which the pointer holds without running free, so callers just test it.
template <typename T>
Reply<T> reply(T* raw) {
  return Reply<T>(raw, &std::free);
}

// The 32-bit values of a property, empty when it is missing or of another format.
std::vector<std::uint32_t> cardinals(const xcb_get_property_reply_t* property) {
  if (property == nullptr || property->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(
      xcb_get_property_value(const_cast<xcb_get_property_reply_t*>(property)));
  // The length is in bytes: a strut of 16 bytes gives 4 values.
  const int count = xcb_get_property_value_length(property) / 4;
  return std::vector<std::uint32_t>(values, values + count);
}

}  // namespace

X11DockWatcher::X11DockWatcher(std::function<void()> changed) : mChanged(std::move(changed)) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection) != 0) {
    // xcb_connect returns an object even when it fails, and that object must still be released.
    // mConnection stays null, which makes read return an empty Desktop.
    xcb_disconnect(connection);
    return;
  }
  mConnection = connection;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(mConnection));
  // Steps to the screen the display name selects; rem stops the walk at the last one.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
  mRoot = screens.data->root;
  mClientList = atom("_NET_CLIENT_LIST");
  mWorkArea = atom("_NET_WORKAREA");
  mCurrentDesktop = atom("_NET_CURRENT_DESKTOP");
  mStrut = atom("_NET_WM_STRUT");
  mStrutPartial = atom("_NET_WM_STRUT_PARTIAL");
  watchRoot();
  mNotifier = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(mConnection),
                                                QSocketNotifier::Read);
  QObject::connect(mNotifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
}

X11DockWatcher::~X11DockWatcher() {
  // The notifier watches the connection's descriptor, which xcb_disconnect closes, so it has to go
  // first.
  mNotifier.reset();
  if (mConnection) xcb_disconnect(mConnection);
}

xcb_atom_t X11DockWatcher::atom(const char* name) {
  // The 0 has the server create a name it does not know yet, so NONE here means the request itself
  // failed. Each call waits for one round trip.
  auto answer = reply(xcb_intern_atom_reply(
      mConnection,
      xcb_intern_atom(mConnection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr));
  return answer ? answer->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void X11DockWatcher::watchRoot() {
  // Property changes and size changes of the root (RandR resizes it).
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(mConnection, mRoot, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(mConnection);
}

void X11DockWatcher::watchClients(const std::vector<xcb_window_t>& clients) {
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  for (xcb_window_t client : clients) {
    if (std::find(mWatched.begin(), mWatched.end(), client) != mWatched.end()) continue;
    // A window that went already only yields an error, which nothing waits for.
    xcb_change_window_attributes(mConnection, client, XCB_CW_EVENT_MASK, &mask);
  }
  // Replaced rather than added to: a window that left the list is forgotten, and if its id turns
  // up again its events are selected anew.
  mWatched = clients;
  xcb_flush(mConnection);
}

std::vector<xcb_window_t> X11DockWatcher::clients() {
  // The limit counts 32-bit units, so at most 4096 windows are read.
  auto list = reply(xcb_get_property_reply(
      mConnection, xcb_get_property(mConnection, 0, mRoot, mClientList, XCB_ATOM_WINDOW, 0, 4096),
      nullptr));
  const std::vector<std::uint32_t> values = cardinals(list.get());
  return std::vector<xcb_window_t>(values.begin(), values.end());
}

DockArea::Desktop X11DockWatcher::read(const std::vector<xcb_window_t>& own) {
  DockArea::Desktop desktop;
  if (!mConnection) return desktop;
  // These three go out before clients() blocks on its own answer; xcb keeps their replies until
  // they are collected by cookie further down.
  const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(mConnection, mRoot);
  const xcb_get_property_cookie_t areaCookie =
      xcb_get_property(mConnection, 0, mRoot, mWorkArea, XCB_ATOM_CARDINAL, 0, 4096);
  const xcb_get_property_cookie_t currentCookie =
      xcb_get_property(mConnection, 0, mRoot, mCurrentDesktop, XCB_ATOM_CARDINAL, 0, 1);
  // The program's own struts are left out here; the work area's answer to them is not.
  std::vector<xcb_window_t> windows = clients();
  std::erase_if(windows, [&own](xcb_window_t window) {
    return std::find(own.begin(), own.end(), window) != own.end();
  });
  // Called with the filtered list, so this does not select strut events on the program's own
  // windows.
  watchClients(windows);

  // Every request first, then every answer: one round trip for all the clients.
  std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> strutCookies;
  for (xcb_window_t window : windows) {
    strutCookies.emplace_back(
        xcb_get_property(mConnection, 0, window, mStrutPartial, XCB_ATOM_CARDINAL, 0, 12),
        xcb_get_property(mConnection, 0, window, mStrut, XCB_ATOM_CARDINAL, 0, 4));
  }

  // Collected before the struts, because wholeEdges below needs desktop.root.
  if (auto geometry = reply(xcb_get_geometry_reply(mConnection, geometryCookie, nullptr))) {
    desktop.root = QSize(geometry->width, geometry->height);
  }
  auto area = reply(xcb_get_property_reply(mConnection, areaCookie, nullptr));
  auto current = reply(xcb_get_property_reply(mConnection, currentCookie, nullptr));
  const std::vector<std::uint32_t> areas = cardinals(area.get());
  const std::vector<std::uint32_t> currentDesktop = cardinals(current.get());
  const std::size_t index = currentDesktop.empty() ? 0 : currentDesktop.front();
  // The property holds four numbers (x, y, width, height) for each desktop in turn. Desktop 2
  // needs at least 12 values and uses those at 8 to 11. With no current desktop known, the first
  // rectangle serves; with too few values, workArea keeps its default.
  if (areas.size() >= 4 * (index + 1)) {
    const std::uint32_t* rect = areas.data() + 4 * index;
    desktop.workArea = QRect(int(rect[0]), int(rect[1]), int(rect[2]), int(rect[3]));
  }

  for (const auto& [partialCookie, plainCookie] : strutCookies) {
    auto partial = reply(xcb_get_property_reply(mConnection, partialCookie, nullptr));
    auto plain = reply(xcb_get_property_reply(mConnection, plainCookie, nullptr));
    const std::vector<std::uint32_t> p = cardinals(partial.get());
    const std::vector<std::uint32_t> s = cardinals(plain.get());
    // The partial form wins when a window has both, since it also says which stretch of the edge
    // is taken. A window with neither in full length adds nothing.
    if (p.size() >= 12) {
      desktop.others.push_back(PartialStrut{int(p[0]), int(p[1]), int(p[2]), int(p[3]), int(p[4]),
                                            int(p[5]), int(p[6]), int(p[7]), int(p[8]), int(p[9]),
                                            int(p[10]), int(p[11])});
    } else if (s.size() >= 4) {
      desktop.others.push_back(
          PartialStrut::wholeEdges(int(s[0]), int(s[1]), int(s[2]), int(s[3]), desktop.root));
    }
  }
  return desktop;
}

void X11DockWatcher::readEvents() {
  bool changed = false;
  // Empties the queue before telling anyone, so a panel that changes both strut properties and the
  // work area in one burst causes one call, not three.
  while (xcb_generic_event_t* raw = xcb_poll_for_event(mConnection)) {
    auto event = reply(raw);
    // The top bit only marks events that a client sent with SendEvent; without the mask those
    // would match no type.
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_PROPERTY_NOTIFY) {
      const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
      const xcb_atom_t name = property->atom;
      if (property->window == mRoot) {
        changed |= name == mClientList || name == mWorkArea || name == mCurrentDesktop;
      } else {
        changed |= name == mStrut || name == mStrutPartial;
      }
    } else if (type == XCB_CONFIGURE_NOTIFY) {
      // Structure events are selected on the root alone, so this is a change of the root's size or
      // the like.
      changed = true;
    }
  }
  // xcb_poll_for_event returns null both for an empty queue and for a broken connection. A closed
  // socket stays readable, so a notifier left enabled would fire without end.
  if (xcb_connection_has_error(mConnection) != 0) {
    // The server is gone; the toolkit's own connection ends the program.
    mNotifier->setEnabled(false);
    return;
  }
  if (changed && mChanged) mChanged();
}

}  // namespace platform
