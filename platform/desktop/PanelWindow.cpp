/*
 * Shows the status bar as a frameless dock window across the top of the primary screen. Slots are
 * not stored: painting, mouse hits, menu placement and partial repaints compute the layout afresh
 * from the bar's items, so they agree as long as the items' widths do. The window registers itself
 * as the bar's host; item changes come in that way and turn into queued repaints, while clicks go
 * out to the view of the item beneath them.
 */
#include "platform/desktop/PanelWindow.h"

#include <cmath>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "platform/PainterGraphicsContext.h"
#include "platform/desktop/X11PanelHints.h"

namespace platform {

namespace {

QColor toQColor(const Color& color) {
  return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                          static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

}  // namespace

PanelWindow::PanelWindow(StatusBar& bar, RunLoop& runLoop)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowStaysOnTopHint),
      mBar(bar),
      mMenus(runLoop) {
  setWindowTitle(QStringLiteral("Lyrabar"));
  setAttribute(Qt::WA_X11NetWmWindowTypeDock);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Qt does not clear the background under this attribute, so paintEvent() has to fill the whole
  // exposed area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  mBar.setHost(this);
}

PanelWindow::~PanelWindow() {
  // Another host may have taken over the bar since; that one stays registered.
  if (mBar.host() == this) mBar.setHost(nullptr);
}

void PanelWindow::showOnPrimaryScreen() {
  placeOnScreen();
  X11PanelHints::markAsDock(*this);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    connect(screen, &QScreen::geometryChanged, this, [this] { placeOnScreen(); });
  }
  show();
}

void PanelWindow::placeOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const QRect frame(area.left(), area.top(), area.width(), kThickness);
  setFixedSize(frame.size());
  move(frame.topLeft());
  // The strut counts device pixels.
  const qreal ratio = screen->devicePixelRatio();
  // At a ratio of 1.5, a screen 1920 logical pixels wide reserves 2880 device pixels.
  const QRect native(
      QPoint(int(std::lround(frame.left() * ratio)), int(std::lround(frame.top() * ratio))),
      QSize(int(std::lround(frame.width() * ratio)), int(std::lround(frame.height() * ratio))));
  X11PanelHints::reserveStrut(*this, native);
}

std::vector<PanelWindow::Slot> PanelWindow::layout() const {
  const std::vector<std::shared_ptr<StatusItem>> items = mBar.items();
  std::vector<Slot> placed(items.size());
  int right = width();
  // Oldest first in the bar, so walking back from the newest fills from the right edge.
  for (std::size_t i = items.size(); i-- > 0;) {
    const int itemWidth = std::max(0, static_cast<int>(std::ceil(items[i]->width())));
    // In a window 1000 wide, a newest item 20.2 wide is rounded up to 21 and starts at 979; an
    // older one 30 wide then starts at 949. The result keeps the bar's order.
    placed[i] = Slot{items[i], QRect(right - itemWidth, 0, itemWidth, kThickness)};
    right -= itemWidth;
  }
  return placed;
}

QRect PanelWindow::rectOf(const StatusItem& item) const {
  for (const Slot& slot : layout()) {
    if (slot.item.get() == &item) return slot.rect;
  }
  return {};
}

void PanelWindow::statusItemsDidChange() {
  update();
}

void PanelWindow::statusItemNeedsDisplay(StatusItem& item) {
  const QRect rect = rectOf(item);
  // An unknown item, or one of zero width, has no valid rectangle, and the whole window is
  // repainted.
  if (rect.isValid()) {
    update(rect);
  } else {
    update();
  }
}

void PanelWindow::popUpMenu(Menu& menu, StatusItem& item) {
  const QRect rect = rectOf(item);
  const QPoint underItem = mapToGlobal(QPoint(rect.isValid() ? rect.left() : 0, height()));
  mMenus.popUp(menu, underItem);
  statusItemNeedsDisplay(item);
}

void PanelWindow::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), toQColor(mBar.appearance().background));
  for (const Slot& slot : layout()) {
    const std::shared_ptr<View> view = slot.item->view();
    if (!view || !slot.rect.intersects(event->rect())) continue;
    painter.save();
    painter.setClipRect(slot.rect);
    painter.translate(slot.rect.left(), 0);
    {
      // The inner scope ends the context before restore(), while the painter still has this item's
      // clip and offset.
      PainterGraphicsContext context(painter, StatusBar::kThickness);
      view->display(context);
    }
    painter.restore();
  }
}

void PanelWindow::mousePressEvent(QMouseEvent* event) {
  const QPointF position = event->position();
  for (const Slot& slot : layout()) {
    // Half-open, so neighbours never both match: left 949 and width 30 take 949 up to but not
    // including 979, fractions such as 978.5 included.
    if (position.x() < slot.rect.left() || position.x() >= slot.rect.left() + slot.rect.width()) {
      continue;
    }
    // Held for the whole click: a menu opened from it may outlive other references.
    const std::shared_ptr<View> view = slot.item->view();
    const std::shared_ptr<StatusItem> item = slot.item;
    if (!view) return;
    const MouseButton button = event->button() == Qt::RightButton    ? MouseButton::Right
                               : event->button() == Qt::MiddleButton ? MouseButton::Other
                                                                     : MouseButton::Left;
    // The view's y counts from the bottom: a press at the very top, y 0, becomes kThickness. At x
    // 960 in a slot starting at 949, the view gets 11.
    const MouseEvent mouse{
        button, Point{position.x() - slot.rect.left(), StatusBar::kThickness - position.y()}};
    // The side buttons stay unused: on many mice they are thumb keys meant for going back.
    if (event->button() == Qt::LeftButton) {
      view->mouseDown(mouse);
    } else if (event->button() == Qt::RightButton) {
      view->rightMouseDown(mouse);
    } else if (event->button() == Qt::MiddleButton) {
      view->otherMouseDown(mouse);
    }
    return;
  }
}

}  // namespace platform
