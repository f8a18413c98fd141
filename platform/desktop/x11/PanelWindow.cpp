#include "platform/desktop/x11/PanelWindow.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

#include "platform/desktop/panel/FirstFrameTrace.h"
#include "platform/desktop/panel/ItemClick.h"
#include "platform/desktop/panel/QtColor.h"
#include "platform/desktop/x11/PanelAccessible.h"
#include "platform/desktop/x11/X11PanelHints.h"

namespace platform {

namespace {

// Whether screen is one of the desktop's screens now, and not the primary one. A screen being
// removed is told of while it still exists.
bool isOtherScreen(QScreen* screen, QScreen* primary) {
  return screen != nullptr && screen != primary && QGuiApplication::screens().contains(screen);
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
  keepStripsPerScreen(screen);
  const StatusBarPlacement& placement = mBar.placement();
  if (placement.hidden) {
    mDock.release(*this);
    for (const auto& strip : mOtherStrips) strip->dock().release(*strip);
    return;
  }
  std::vector<xcb_window_t> own{static_cast<xcb_window_t>(winId())};
  bool ownCounted = mDock.reserves();
  for (const auto& strip : mOtherStrips) {
    own.push_back(static_cast<xcb_window_t>(strip->winId()));
    ownCounted = ownCounted || strip->dock().reserves();
  }
  const DockArea::Desktop desktop =
      mDocks && mDocks->isWatching() ? mDocks->read(own) : StripDock::screensOnly();
  mDock.place(*this, *screen, placement.edge, mArea, desktop, ownCounted);
  for (const auto& strip : mOtherStrips) {
    QScreen* target = strip->target();
    if (placement.screens == StatusBarScreens::All && isOtherScreen(target, screen)) {
      strip->dock().place(*strip, *target, placement.edge, mArea, desktop, ownCounted);
    } else {
      strip->dock().release(*strip);
    }
  }
}

void PanelWindow::keepStripsPerScreen(QScreen* primary) {
  const bool everyScreen = mBar.placement().screens == StatusBarScreens::All;
  // Not while a press on one is under way: its menu is open, and the press returns to it.
  if (mPressedStrip != nullptr) return;
  // Strips of screens that went, or became primary, go.
  std::erase_if(mOtherStrips, [&](const std::unique_ptr<ScreenStrip>& strip) {
    return !everyScreen || !isOtherScreen(strip->target(), primary);
  });
  if (!everyScreen) return;
  for (QScreen* screen : QGuiApplication::screens()) {
    if (screen == primary) continue;
    const bool held =
        std::any_of(mOtherStrips.begin(), mOtherStrips.end(),
                    [screen](const auto& strip) { return strip->target() == screen; });
    if (held) continue;
    auto strip = std::make_unique<ScreenStrip>(*this, *screen);
    connect(screen, &QScreen::geometryChanged, strip.get(), [this] { placeSoon(); });
    mOtherStrips.push_back(std::move(strip));
  }
}

std::vector<const QWidget*> PanelWindow::otherStrips() const {
  std::vector<const QWidget*> strips;
  for (const auto& strip : mOtherStrips) strips.push_back(strip.get());
  return strips;
}

void PanelWindow::updateOtherStrips(const std::vector<PlacedItem>* items) {
  for (const auto& strip : mOtherStrips) {
    if (!strip->isVisible()) continue;
    if (items == nullptr) {
      strip->update();
      continue;
    }
    // Only where those items stand on that strip, so that a scroll step repaints no more there
    // than here.
    const std::vector<PlacedItem> placed = ItemPlaces::arrange(mBar, strip->width(), kThickness);
    for (const PlacedItem& slot : *items) strip->update(ItemPlaces::rectOf(placed, *slot.item));
  }
}

void PanelWindow::paintStrip(QPainter& painter, const QRect& dirty, int width) {
  const QColor background = QtColor::from(mBar.appearance().background);
  painter.fillRect(dirty, background);
  for (const PlacedItem& slot : ItemPlaces::arrange(mBar, width, kThickness)) {
    if (slot.rect.isEmpty() || !slot.rect.intersects(dirty)) continue;
    // The panel's own picture of the item, where it keeps one; else the view is drawn here.
    if (const QImage* picture = mItems.pictureOf(*slot.item)) {
      painter.drawImage(slot.rect.topLeft(), *picture);
    } else if (slot.item->view()) {
      ItemPainter::drawView(painter, slot, background);
    }
  }
}

std::vector<PlacedItem> PanelWindow::layout() const {
  return ItemPlaces::arrange(mBar, width(), kThickness);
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
  const std::vector<PlacedItem> placed = layout();
  QRegion vacated;
  if (mPlacesChanged) {
    for (const auto& [item, rect] : mPlaces) vacated += rect;
    for (const PlacedItem& slot : placed) vacated -= slot.rect;
  }
  for (const PlacedItem& slot : placed) {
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
      !mItems.paintNow(mDue, QtColor::from(mBar.appearance().background), vacated)) {
    QRegion area = vacated;
    for (const PlacedItem& slot : mDue) area += slot.rect;
    update(area);
  }
  // The other screens show the pictures just painted; where items moved, all of it changed.
  if (!vacated.isEmpty() || mPlacesChanged) {
    updateOtherStrips();
  } else if (!mDue.empty()) {
    updateOtherStrips(&mDue);
  }
  mDue.clear();
  rememberPlaces(placed);
}

void PanelWindow::rememberPlaces(const std::vector<PlacedItem>& placed) {
  mPlaces.clear();
  for (const PlacedItem& slot : placed) mPlaces.emplace_back(slot.item.get(), slot.rect);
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
    for (const PlacedItem& slot : layout()) {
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

QPoint PanelWindow::menuAnchor(const StatusItem& item) const {
  const QWidget* strip = mPressedStrip != nullptr ? mPressedStrip : this;
  const QRect rect =
      ItemPlaces::rectOf(ItemPlaces::arrange(mBar, strip->width(), kThickness), item);
  const int left = rect.isValid() ? rect.left() : 0;
  const QPoint origin = stripFrame(strip).topLeft();
  const bool above = mBar.placement().edge == StatusBarEdge::Bottom;
  return origin + QPoint(left, above ? 0 : kThickness);
}

QRect PanelWindow::stripFrame(const QWidget* strip) const {
  // From where the strip was put: a window manager that frames docks may leave Qt's own idea of
  // the window's place behind.
  QRect frame = mDock.frame();
  for (const auto& other : mOtherStrips) {
    if (other.get() == strip) frame = other->dock().frame();
  }
  return frame.isValid() ? frame : QRect(strip->mapToGlobal(QPoint(0, 0)), strip->size());
}

void PanelWindow::popUpMenu(Menu& menu, StatusItem& item) {
  // The menu says all that the tip said, and the tip would stand over it.
  QToolTip::hideText();
  // Under the item at the top of the screen, above it at the bottom.
  std::vector<QRect> strips{stripFrame(this)};
  for (const auto& other : mOtherStrips) strips.push_back(stripFrame(other.get()));
  mMenus.popUp(menu, menuAnchor(item), mBar.placement().edge == StatusBarEdge::Bottom, strips);
  statusItemNeedsDisplay(item);
}

void PanelWindow::paintEvent(QPaintEvent* event) {
  // Once the frame has gone to the X server: posted, so it runs after the backing store's flush.
  if (mFirstFrame.firstFrame()) QTimer::singleShot(0, &FirstFrameTrace::say);
  QPainter painter(this);
  const QColor background = QtColor::from(mBar.appearance().background);
  painter.fillRect(event->rect(), background);
  const std::vector<PlacedItem> placed = layout();
  for (const PlacedItem& slot : placed) {
    if (!slot.item->view() || slot.rect.isEmpty() || !slot.rect.intersects(event->rect())) continue;
    mItems.paint(painter, slot, background);
  }
  // Everything is where it is now, on screen as soon as Qt flushes this paint.
  if (event->rect().contains(rect())) rememberPlaces(placed);
  updateOtherStrips();
}

void PanelWindow::mousePressEvent(QMouseEvent* event) {
  pressOn(this, *event);
}

void PanelWindow::pressOn(const QWidget* strip, const QMouseEvent& event) {
  const std::optional<MouseButton> button =
      event.button() == Qt::LeftButton     ? std::optional(MouseButton::Left)
      : event.button() == Qt::RightButton  ? std::optional(MouseButton::Right)
      : event.button() == Qt::MiddleButton ? std::optional(MouseButton::Other)
                                           : std::nullopt;
  // A menu the press opens opens on the strip pressed, which stays until the press is over.
  mPressedStrip = strip;
  const bool pressed = ItemClick::dispatch(ItemPlaces::arrange(mBar, strip->width(), kThickness),
                                           event.position().x(), event.position().y(), button);
  mPressedStrip = nullptr;
  // Screens may have gone meanwhile.
  if (pressed && strip != this) placeSoon();
}

void PanelWindow::wheelEvent(QWheelEvent* event) {
  wheelOn(width(), *event);
}

void PanelWindow::wheelOn(int width, const QWheelEvent& event) {
  const double x = event.position().x();
  for (const PlacedItem& slot : ItemPlaces::arrange(mBar, width, kThickness)) {
    if (x < slot.rect.left() || x >= slot.rect.left() + slot.rect.width()) continue;
    const std::shared_ptr<View> view = slot.item->view();
    // Qt counts a wheel's click as 120 and a turn to the left as positive; buttons 4 to 7 of
    // the X server arrive here the same way.
    if (view) {
      view->scrollWheel(
          ScrollWheelEvent{-event.angleDelta().x() / 120.0, event.angleDelta().y() / 120.0});
    }
    return;
  }
}

}  // namespace platform
