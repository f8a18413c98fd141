#include "platform/desktop/x11/PanelWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include "platform/desktop/x11/PanelAccessible.h"
#include "platform/desktop/x11/X11PanelHints.h"

namespace platform {

namespace {

QColor toQColor(const Color& color) {
  return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                          static_cast<float>(color.blue), static_cast<float>(color.alpha));
}

// For start-up measurements: the wall-clock time once the first frame has gone to the X server.
// Posted from the paint, so it runs after the backing store's flush.
void traceFirstFrame() {
  QTimer::singleShot(0, [] {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    std::fprintf(stderr, "lyrabar: first frame at %lld.%09ld\n", static_cast<long long>(now.tv_sec),
                 now.tv_nsec);
  });
}

// The device pixels of frame, a rectangle in points on screen. Qt keeps each screen's origin where
// it stands on the desktop and scales only what lies beyond it.
QRect devicePixels(const QRect& frame, const QScreen& screen) {
  const qreal ratio = screen.devicePixelRatio();
  const QPoint origin = screen.geometry().topLeft();
  const auto scaled = [ratio](int length) { return int(std::lround(length * ratio)); };
  return QRect(origin + QPoint(scaled(frame.left() - origin.x()), scaled(frame.top() - origin.y())),
               QSize(scaled(frame.width()), scaled(frame.height())));
}

}  // namespace

PanelWindow::PanelWindow(StatusBar& bar, RunLoop& runLoop)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                           Qt::WindowStaysOnTopHint),
      mBar(bar),
      mMenus(runLoop),
      mTraceFirstFrame(qEnvironmentVariableIsSet("LYRABAR_TRACE_FIRST_PAINT")) {
  setWindowTitle(QStringLiteral("Lyrabar"));
  setAttribute(Qt::WA_X11NetWmWindowTypeDock);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A dock is never the active window, and Qt shows tips only over the active one otherwise.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  setFocusPolicy(Qt::NoFocus);
  PanelAccessible::install();
  mBar.setHost(this);
  // Items are painted once the loop has nothing else to do, so a step's requests share one
  // frame, and no event is posted for them: a scroll step then wakes the process only once.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            [this] { paintPendingItems(); });
  }
}

PanelWindow::~PanelWindow() {
  if (mBar.host() == this) mBar.setHost(nullptr);
}

void PanelWindow::showOnPrimaryScreen() {
  followPrimaryScreen();
  placeOnScreen();
  X11PanelHints::markAsDock(*this);
  show();
}

void PanelWindow::followPrimaryScreen() {
  // Whatever the change, the window is placed afresh on whichever screen is primary then.
  if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(application, &QGuiApplication::primaryScreenChanged, this, &PanelWindow::placeOnScreen,
            Qt::UniqueConnection);
    connect(application, &QGuiApplication::screenAdded, this, &PanelWindow::placeOnScreen,
            Qt::UniqueConnection);
    connect(application, &QGuiApplication::screenRemoved, this, &PanelWindow::placeOnScreen,
            Qt::UniqueConnection);
  }
}

void PanelWindow::placeOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen != mScreen) {
    // Only the primary screen's size matters; a former primary's changes no longer do.
    disconnect(mScreenGeometry);
    mScreen = screen;
    if (screen) {
      mScreenGeometry =
          connect(screen, &QScreen::geometryChanged, this, &PanelWindow::placeOnScreen);
    }
  }
  if (!screen) return;
  // Set first, so that the window takes on the screen's device pixel ratio before it is sized.
  if (this->screen() != screen) setScreen(screen);
  const QRect area = screen->geometry();
  const QRect frame(area.left(), area.top(), area.width(), kThickness);
  setFixedSize(frame.size());
  move(frame.topLeft());
  // The strut counts device pixels.
  mStrut = devicePixels(frame, *screen);
  X11PanelHints::reserveStrut(*this, mStrut);
}

std::vector<PanelWindow::Slot> PanelWindow::layout() const {
  return ItemPlaces::arrange(mBar, width(), kThickness);
}

QRect PanelWindow::rectOf(const StatusItem& item) const {
  return ItemPlaces::rectOf(layout(), item);
}

void PanelWindow::statusItemsDidChange() {
  mItems.forgetGoneItems();
  mPlacesChanged = true;
  update();
}

void PanelWindow::statusItemNeedsDisplay(StatusItem& item) {
  if (std::find(mPendingItems.begin(), mPendingItems.end(), &item) == mPendingItems.end()) {
    mPendingItems.push_back(&item);
  }
}

void PanelWindow::paintPendingItems() {
  if (mPendingItems.empty() && !mPlacesChanged) return;
  const std::vector<Slot> placed = layout();
  QRegion vacated;
  if (mPlacesChanged) {
    for (const auto& [item, rect] : mPlaces) vacated += rect;
    for (const Slot& slot : placed) vacated -= slot.rect;
  }
  for (const Slot& slot : placed) {
    const bool pending = std::find(mPendingItems.begin(), mPendingItems.end(), slot.item.get()) !=
                         mPendingItems.end();
    // An item that moved is painted at its new place in the same step as the place it left.
    const bool moved =
        mPlacesChanged && std::find(mPlaces.begin(), mPlaces.end(),
                                    std::pair(static_cast<const StatusItem*>(slot.item.get()),
                                              slot.rect)) == mPlaces.end();
    if ((pending || moved) && !slot.rect.isEmpty()) mDue.push_back(slot);
  }
  mPendingItems.clear();
  if ((!mDue.empty() || !vacated.isEmpty()) &&
      !mItems.paintNow(mDue, toQColor(mBar.appearance().background), vacated)) {
    QRegion area = vacated;
    for (const Slot& slot : mDue) area += slot.rect;
    update(area);
  }
  mDue.clear();
  rememberPlaces(placed);
}

void PanelWindow::rememberPlaces(const std::vector<Slot>& placed) {
  mPlaces.clear();
  for (const Slot& slot : placed) mPlaces.emplace_back(slot.item.get(), slot.rect);
  mPlacesChanged = false;
}

void PanelWindow::statusItemDescriptionDidChange(StatusItem& item) {
  if (!QAccessible::isActive()) return;
  auto* panel = dynamic_cast<PanelAccessible*>(QAccessible::queryAccessibleInterface(this));
  QAccessibleInterface* child = panel != nullptr ? panel->interfaceFor(item) : nullptr;
  if (child == nullptr) return;
  QAccessibleEvent changed(child, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&changed);
}

bool PanelWindow::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  const auto* help = static_cast<QHelpEvent*>(event);
  std::string text;
  QRect area;
  if (!mMenus.isShowing()) {
    for (const Slot& slot : layout()) {
      if (!slot.rect.contains(help->pos())) continue;
      text = slot.item->toolTip();
      area = slot.rect;
      break;
    }
  }
  if (text.empty()) {
    QToolTip::hideText();
  } else {
    QToolTip::showText(help->globalPos(), QString::fromStdString(text), this, area);
  }
  return true;
}

void PanelWindow::popUpMenu(Menu& menu, StatusItem& item) {
  // The menu says all that the tip said, and the tip would stand over it.
  QToolTip::hideText();
  const QRect rect = rectOf(item);
  const QPoint underItem = mapToGlobal(QPoint(rect.isValid() ? rect.left() : 0, height()));
  mMenus.popUp(menu, underItem);
  statusItemNeedsDisplay(item);
}

void PanelWindow::paintEvent(QPaintEvent* event) {
  if (mTraceFirstFrame) {
    mTraceFirstFrame = false;
    traceFirstFrame();
  }
  QPainter painter(this);
  const QColor background = toQColor(mBar.appearance().background);
  painter.fillRect(event->rect(), background);
  const std::vector<Slot> placed = layout();
  for (const Slot& slot : placed) {
    if (!slot.item->view() || slot.rect.isEmpty() || !slot.rect.intersects(event->rect())) continue;
    mItems.paint(painter, slot, background);
  }
  // Everything is where it is now, on screen as soon as Qt flushes this paint.
  if (event->rect().contains(rect())) rememberPlaces(placed);
}

void PanelWindow::mousePressEvent(QMouseEvent* event) {
  const QPointF position = event->position();
  for (const Slot& slot : layout()) {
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

void PanelWindow::wheelEvent(QWheelEvent* event) {
  const double x = event->position().x();
  for (const Slot& slot : layout()) {
    if (x < slot.rect.left() || x >= slot.rect.left() + slot.rect.width()) continue;
    const std::shared_ptr<View> view = slot.item->view();
    // Qt counts a wheel's click as 120 and a turn to the left as positive; buttons 4 to 7 of
    // the X server arrive here the same way.
    if (view)
      view->scrollWheel(
          ScrollWheelEvent{-event->angleDelta().x() / 120.0, event->angleDelta().y() / 120.0});
    return;
  }
}

}  // namespace platform
