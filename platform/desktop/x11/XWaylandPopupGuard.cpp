#include "platform/desktop/x11/XWaylandPopupGuard.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QScreen>

#include "platform/desktop/x11/ClearWindow.h"

namespace platform {

namespace {

xcb_connection_t* x11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

bool XWaylandPopupGuard::onXWayland() {
  static const bool answer = [] {
    xcb_connection_t* connection = x11Connection();
    if (!connection) return false;
    // XWayland names its RandR outputs XWAYLAND0, XWAYLAND1, ...; from version 23.1 on it also
    // has an extension of that name.
    for (const QScreen* screen : QGuiApplication::screens()) {
      if (screen->name().startsWith(QLatin1String("XWAYLAND"))) return true;
    }
    constexpr const char* kName = "XWAYLAND";
    const xcb_query_extension_cookie_t cookie =
        xcb_query_extension(connection, std::strlen(kName), kName);
    std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
        xcb_query_extension_reply(connection, cookie, nullptr), &std::free);
    return reply && reply->present != 0;
  }();
  return answer;
}

XWaylandPopupGuard::XWaylandPopupGuard(QWidget& popup, const std::vector<QRect>& strips)
    : mPopup(&popup) {
  if (!onXWayland()) return;
  for (const QScreen* screen : QGuiApplication::screens()) coverScreen(screen->geometry(), strips);
  holdFocus(strips.empty() ? QPoint() : strips.front().bottomLeft());
}

void XWaylandPopupGuard::coverScreen(const QRect& area, const std::vector<QRect>& strips) {
  std::vector<QRect> across;
  for (const QRect& strip : strips) {
    if (strip.intersects(area)) across.push_back(strip.intersected(area));
  }
  if (across.empty()) {
    const int middle = area.left() + area.width() / 2;
    cover(QRect(area.topLeft(), QPoint(middle - 1, area.bottom())));
    cover(QRect(QPoint(middle, area.top()), area.bottomRight()));
    return;
  }
  // The bands above, between and below the strips, which run across the screen.
  std::sort(across.begin(), across.end(),
            [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
  int top = area.top();
  for (const QRect& strip : across) {
    cover(QRect(QPoint(area.left(), top), QPoint(area.right(), strip.top() - 1)));
    top = std::max(top, strip.bottom() + 1);
  }
  cover(QRect(QPoint(area.left(), top), area.bottomRight()));
}

XWaylandPopupGuard::~XWaylandPopupGuard() = default;

void XWaylandPopupGuard::holdFocus(QPoint where) {
  mFocusHolder = std::make_unique<ClearWindow>(Qt::Tool | Qt::FramelessWindowHint);
  mFocusHolder->setGeometry(QRect(where, QSize(1, 1)));
  mFocusHolder->show();
  xcb_connection_t* connection = x11Connection();
  if (!connection) return;
  constexpr const char* kActiveWindow = "_NET_ACTIVE_WINDOW";
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, std::strlen(kActiveWindow), kActiveWindow);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (!atom || !root) return;
  // Sent after the map request, so the window manager knows the window when it reads this.
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = static_cast<xcb_window_t>(mFocusHolder->winId());
  message.type = atom->atom;
  // Asked as a pager would: a window manager grants that without weighing user time.
  message.data.data32[0] = 2;
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection, 0, root->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

void XWaylandPopupGuard::cover(const QRect& area) {
  if (area.isEmpty()) return;
  // The menu's pointer grab normally takes the press first and closes the menu; the shield's own
  // handler is for a grab the server did not grant.
  auto shield = std::make_unique<ClearWindow>(Qt::Tool | Qt::FramelessWindowHint |
                                                  Qt::X11BypassWindowManagerHint |
                                                  Qt::WindowDoesNotAcceptFocus,
                                              [popup = mPopup] {
                                                if (popup) popup->close();
                                              });
  shield->setGeometry(area);
  // Mapped before the pop-up, so that it lies below it.
  shield->show();
  mShields.push_back(std::move(shield));
}

}  // namespace platform
