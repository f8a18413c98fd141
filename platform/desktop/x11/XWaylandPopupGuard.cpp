#include "platform/desktop/x11/XWaylandPopupGuard.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace platform {

namespace {

xcb_connection_t* x11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// A clear window that closes the menu when pressed. The menu's pointer grab normally takes the
// press first and closes itself; this is for a grab the server did not grant.
class ClickShield : public QWidget {
 public:
  explicit ClickShield(std::function<void()> pressed)
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                             Qt::WindowDoesNotAcceptFocus),
        mPressed(std::move(pressed)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
  }

 protected:
  void mousePressEvent(QMouseEvent*) override { mPressed(); }
  // Painted, though clear: XWayland hands the compositor a surface to click on only once the
  // window has content.
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(event->rect(), Qt::transparent);
  }

 private:
  std::function<void()> mPressed;
};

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

XWaylandPopupGuard::XWaylandPopupGuard(QWidget& popup, const QRect& strip) : mPopup(&popup) {
  if (!onXWayland()) return;
  const QScreen* screen = strip.isEmpty() ? QGuiApplication::primaryScreen()
                                          : QGuiApplication::screenAt(strip.center());
  if (screen) {
    const QRect area = screen->geometry();
    if (strip.isEmpty() || !area.intersects(strip)) {
      cover(area);
    } else {
      cover(QRect(QPoint(area.left(), area.top()), QPoint(area.right(), strip.top() - 1)));
      cover(QRect(QPoint(area.left(), strip.bottom() + 1), area.bottomRight()));
    }
  }
  // After the pop-up's map request, which the server handles first: the focus can only go to a
  // window on screen.
  QTimer::singleShot(0, &popup, [this] { takeFocus(); });
}

XWaylandPopupGuard::~XWaylandPopupGuard() = default;

void XWaylandPopupGuard::cover(const QRect& area) {
  if (area.isEmpty()) return;
  auto shield = std::make_unique<ClickShield>([popup = mPopup] {
    if (popup) popup->close();
  });
  shield->setGeometry(area);
  // Mapped before the pop-up, so that it lies below it.
  shield->show();
  mShields.push_back(std::move(shield));
}

void XWaylandPopupGuard::takeFocus() {
  xcb_connection_t* connection = x11Connection();
  if (!connection || !mPopup || !mPopup->isVisible()) return;
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT,
                      static_cast<xcb_window_t>(mPopup->winId()), XCB_CURRENT_TIME);
  xcb_flush(connection);
}

}  // namespace platform
