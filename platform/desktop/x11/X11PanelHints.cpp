/*
 * Writes the window manager hints of a panel as properties on its native window, over the
 * connection Qt itself uses. Each public method fetches that connection, returns early without
 * one, changes the properties and flushes. No state is kept here: the properties on the server are
 * the only record, so reserveStrut may be repeated to replace a strut and releaseStrut removes
 * both forms it writes.
 */
#include "platform/desktop/x11/X11PanelHints.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include <QGuiApplication>

namespace platform {

namespace {

// Creates the atom when the server lacks it, so hints can be set before a window manager has used
// the name. Waits for the reply.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

template <std::size_t N>
void setProperty(xcb_connection_t* connection, xcb_window_t window, const char* name,
                 xcb_atom_t type, const std::array<std::uint32_t, N>& values) {
  const xcb_atom_t property = internAtom(connection, name);
  if (property == XCB_ATOM_NONE) return;
  // Format 32 makes the length count values, not bytes: a partial strut passes 12, not 48.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 32, N,
                      values.data());
}

// Null without an application object or when Qt runs on another platform than xcb. The connection
// belongs to Qt and must not be closed here.
xcb_connection_t* x11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

void X11PanelHints::markAsDock(QWidget& window) {
  xcb_connection_t* connection = x11Connection();
  if (!connection) return;
  // winId creates the native window if there is none yet, so the properties have something to sit
  // on before the first mapping.
  const auto id = static_cast<xcb_window_t>(window.winId());

  setProperty(connection, id, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM,
              std::array<std::uint32_t, 1>{internAtom(connection, "_NET_WM_WINDOW_TYPE_DOCK")});
  // Kept by Qt when it maps the window: it merges its own states into this list.
  setProperty(connection, id, "_NET_WM_STATE", XCB_ATOM_ATOM,
              std::array<std::uint32_t, 2>{internAtom(connection, "_NET_WM_STATE_STICKY"),
                                           internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR")});
  // All bits set is the window manager specification's value for a window on every desktop.
  setProperty(connection, id, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL,
              std::array<std::uint32_t, 1>{0xFFFFFFFFu});
  xcb_flush(connection);
}

void X11PanelHints::reserveStrut(QWidget& window, const PartialStrut& strut) {
  xcb_connection_t* connection = x11Connection();
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  // Negative numbers become 0; cast directly, -5 would turn into 4294967291 and claim a huge
  // strip.
  const auto value = [](int count) { return static_cast<std::uint32_t>(std::max(count, 0)); };
  // The order is fixed by the property: four widths, then a start and end along each edge, in the
  // same left, right, top, bottom order.
  setProperty(connection, id, "_NET_WM_STRUT_PARTIAL", XCB_ATOM_CARDINAL,
              std::array<std::uint32_t, 12>{
                  value(strut.left), value(strut.right), value(strut.top), value(strut.bottom),
                  value(strut.leftStartY), value(strut.leftEndY), value(strut.rightStartY),
                  value(strut.rightEndY), value(strut.topStartX), value(strut.topEndX),
                  value(strut.bottomStartX), value(strut.bottomEndX)});
  // For window managers that know only the older, whole-edge form.
  setProperty(connection, id, "_NET_WM_STRUT", XCB_ATOM_CARDINAL,
              std::array<std::uint32_t, 4>{value(strut.left), value(strut.right), value(strut.top),
                                           value(strut.bottom)});
  // Property changes have no reply to wait for, so without a flush the last one could stay in
  // xcb's buffer.
  xcb_flush(connection);
}

void X11PanelHints::releaseStrut(QWidget& window) {
  xcb_connection_t* connection = x11Connection();
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  // Both forms go, or a window manager reading the one left behind would keep the space reserved.
  for (const char* name : {"_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT"}) {
    const xcb_atom_t property = internAtom(connection, name);
    if (property != XCB_ATOM_NONE) xcb_delete_property(connection, id, property);
  }
  xcb_flush(connection);
}

}  // namespace platform
