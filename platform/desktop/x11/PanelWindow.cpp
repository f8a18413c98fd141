#include "platform/desktop/x11/PanelWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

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

// The rectangle in points on screen that holds pixels, a rectangle in device pixels.
QRect points(const QRect& pixels, const QScreen& screen) {
  const qreal ratio = screen.devicePixelRatio();
  const QPoint origin = screen.geometry().topLeft();
  const auto scaled = [ratio](int length) { return int(std::lround(length / ratio)); };
  return QRect(
      origin + QPoint(scaled(pixels.left() - origin.x()), scaled(pixels.top() - origin.y())),
      QSize(scaled(pixels.width()), scaled(pixels.height())));
}

// The desktop as far as Qt knows it, where no X server says more: the screens and nothing else.
DockArea::Desktop screensOnly() {
  QRect root;
  for (QScreen* screen : QGuiApplication::screens()) {
    root |= devicePixels(screen->geometry(), *screen);
  }
  return DockArea::Desktop{QSize(root.right() + 1, root.bottom() + 1), {}, std::nullopt};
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
  setFocusPolicy(Qt::NoFocus);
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
  X11PanelHints::markAsDock(*this);
  if (!mDocks && QGuiApplication::platformName() == QLatin1String("xcb")) {
    mDocks = std::make_unique<X11DockWatcher>([this] { placeSoon(); });
  }
  mOnScreen = true;
  placeOnScreen();
}

void PanelWindow::statusBarPlacementDidChange() {
  // At once: a strip shown for its menu must be on screen before the menu pops up.
  if (mOnScreen) placeOnScreen();
}

void PanelWindow::placeSoon() {
  if (mPlaceQueued) return;
  mPlaceQueued = true;
  QTimer::singleShot(0, this, [this] {
    mPlaceQueued = false;
    placeOnScreen();
  });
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
  if (!screen || !mOnScreen) return;
  const StatusBarPlacement& placement = mBar.placement();
  if (placement.hidden) {
    // Unmapped, the window's strut no longer counts; it is taken away all the same, for window
    // managers that keep it.
    if (mReserved) X11PanelHints::releaseStrut(*this);
    mReserved.reset();
    mStrut = QRect();
    mFrame = QRect();
    hide();
    return;
  }
  // Set first, so that the window takes on the screen's device pixel ratio before it is sized.
  if (this->screen() != screen) setScreen(screen);
  // Struts count device pixels.
  const QRect screenPixels = devicePixels(screen->geometry(), *screen);
  const int thickness = int(std::lround(kThickness * screen->devicePixelRatio()));
  const DockArea::Desktop desktop = mDocks && mDocks->isWatching()
                                        ? mDocks->read({static_cast<xcb_window_t>(winId())})
                                        : screensOnly();
  const DockArea::Placement placed =
      mArea.place(screenPixels, placement.edge, thickness, desktop, mReserved.has_value());
  const QRect frame = points(placed.frame, *screen);
  setFixedSize(frame.size().width(), kThickness);
  move(frame.topLeft());
  mFrame = QRect(frame.topLeft(), size());
  mStrut = placed.frame;
  // Set only when it changes: each change has the window manager publish a new work area.
  if (placed != mReserved) X11PanelHints::reserveStrut(*this, placed.strut);
  mReserved = placed;
  if (!isVisible()) show();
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

void PanelWindow::popUpMenu(Menu& menu, StatusItem& item) {
  const QRect rect = rectOf(item);
  const int left = rect.isValid() ? rect.left() : 0;
  // Under the item at the top of the screen, above it at the bottom.
  // From where the strip was put: a window manager that frames docks may leave Qt's own idea
  // of the window's place behind.
  const QPoint origin = mFrame.isValid() ? mFrame.topLeft() : mapToGlobal(QPoint(0, 0));
  if (mBar.placement().edge == StatusBarEdge::Bottom) {
    mMenus.popUp(menu, origin + QPoint(left, 0), true);
  } else {
    mMenus.popUp(menu, origin + QPoint(left, height()));
  }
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
