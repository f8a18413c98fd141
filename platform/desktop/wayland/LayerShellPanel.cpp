#include "platform/desktop/wayland/LayerShellPanel.h"

#include <gtk/gtk.h>

#include <algorithm>

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>

namespace platform {

namespace {

// How long a menu asked for on a strip just shown waits for the compositor to place it.
constexpr int kPlacingMs = 2000;

}  // namespace

LayerShellPanel::LayerShellPanel(StatusBar& bar, RunLoop& runLoop)
    : mBar(bar), mMenus(runLoop), mPainter(bar, gdk_display_get_default()) {
  mEdge = mBar.placement().edge;
  mOutputs = std::make_unique<OutputKeeper>(gdk_display_get_default(), [this](GdkMonitor* monitor) {
    auto strip = std::make_unique<LayerStrip>(mBar, *this, mPainter, monitor, mEdge);
    strip->describe(newestItemDescription());
    return strip;
  });
  mBar.setHost(this);
  // Items are painted once the loop has nothing else to do, so a step's requests share one
  // frame, and no event is posted for them.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    mAboutToBlock = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                     [this] { paintPendingItems(); });
  }
}

LayerShellPanel::~LayerShellPanel() {
  QObject::disconnect(mAboutToBlock);
  mOutputs.reset();
  if (mBar.host() == this) mBar.setHost(nullptr);
}

void LayerShellPanel::showOnScreen() {
  const StatusBarPlacement placement = mBar.placement();
  mOutputs->start(placement.screens, placement.hidden);
}

void LayerShellPanel::statusBarPlacementDidChange() {
  if (mMenus.isShowing()) {
    // The open menu hangs from its strip: the strips change once it has closed.
    mPlacementPending = true;
    return;
  }
  applyPlacement();
}

void LayerShellPanel::applyPlacement() {
  mPlacementPending = false;
  const StatusBarPlacement placement = mBar.placement();
  if (placement.edge != mEdge) {
    mEdge = placement.edge;
    for (const auto& strip : mOutputs->strips()) strip->setEdge(mEdge);
  }
  mOutputs->setPlacement(placement.screens, placement.hidden);
}

void LayerShellPanel::statusItemsDidChange() {
  // A new view or a new width: every picture is painted afresh.
  mPainter.itemsChanged();
  // The newest item may be another, described before the strip was its host.
  const std::string description = newestItemDescription();
  for (const auto& strip : mOutputs->strips()) {
    strip->itemsChanged();
    strip->describe(description);
    // The subsurfaces are kept, and repainted in place, so that no item blinks out meanwhile.
    if (mPainter.onSubsurfaces()) {
      for (const PlacedItem& slot : strip->layout()) statusItemNeedsDisplay(*slot.item);
    }
  }
}

void LayerShellPanel::statusItemNeedsDisplay(StatusItem& item) {
  if (std::find(mPendingItems.begin(), mPendingItems.end(), &item) == mPendingItems.end()) {
    mPendingItems.push_back(&item);
  }
}

void LayerShellPanel::paintPendingItems() {
  if (mPendingItems.empty()) return;
  // Every strip shows this frame's pictures, each painted at most once.
  mPainter.beginFrame();
  const std::vector<const StatusItem*> pending = std::move(mPendingItems);
  mPendingItems.clear();
  for (const auto& strip : mOutputs->strips()) strip->paint(pending);
}

void LayerShellPanel::statusItemDescriptionDidChange(StatusItem& item) {
  const std::vector<std::shared_ptr<StatusItem>> items = mBar.items();
  if (items.empty() || items.back().get() != &item) return;
  for (const auto& strip : mOutputs->strips()) strip->describe(item.accessibilityDescription());
}

std::string LayerShellPanel::newestItemDescription() const {
  const std::vector<std::shared_ptr<StatusItem>> items = mBar.items();
  return items.empty() ? std::string() : items.back()->accessibilityDescription();
}

void LayerShellPanel::stripPressedAccessibly(LayerStrip& strip) {
  mPressed = &strip;
  // Posted: the menu runs until it closes, and the screen reader's call must be answered first.
  QMetaObject::invokeMethod(
      &mPosted, [this] { pressNewestItem(); }, Qt::QueuedConnection);
}

void LayerShellPanel::pressNewestItem() {
  const std::vector<std::shared_ptr<StatusItem>> items = mBar.items();
  if (items.empty()) return;
  // Held for the whole click, as a real click holds them.
  const std::shared_ptr<StatusItem> item = items.back();
  item->performClick();
}

LayerStrip* LayerShellPanel::menuStrip() const {
  LayerStrip* first = nullptr;
  for (const auto& strip : mOutputs->strips()) {
    if (!strip->isShown()) continue;
    if (strip.get() == mPressed) return strip.get();
    if (first == nullptr) first = strip.get();
  }
  return first;
}

void LayerShellPanel::waitUntilPlaced(LayerStrip& strip) {
  QEventLoop loop;
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
  bound.start(kPlacingMs);
  mAwaited = &strip;
  mAwaiting = &loop;
  loop.exec();
  mAwaiting = nullptr;
  mAwaited = nullptr;
}

void LayerShellPanel::popUpMenu(Menu& menu, StatusItem& item) {
  // A request while a menu is open is ignored; the keyboard stays the open menu's.
  if (mMenus.isShowing()) return;
  LayerStrip* strip = menuStrip();
  // A strip shown a moment ago (the bar was hidden) is placed first: a menu needs a parent
  // the compositor shows.
  if (strip != nullptr && !strip->isPlaced()) {
    waitUntilPlaced(*strip);
    strip = menuStrip();
  }
  if (strip == nullptr || !strip->isPlaced()) {
    // No strip on screen to show it on: the menu opens and closes at once.
    menu.willOpen();
    menu.didClose();
    return;
  }
  const QRect rect = strip->rectOf(item);
  mOutputs->hold(true);
  // The menu's keys reach it only while the strip may have the keyboard.
  strip->takeKeyboard(true);
  mMenus.popUp(menu, strip->area(),
               rect.isValid() ? rect : QRect(0, 0, 1, static_cast<int>(StatusBar::kThickness)),
               mEdge);
  strip->takeKeyboard(false);
  // A change asked for meanwhile is given to the keeper while it still holds the strips, so
  // that they change once.
  if (mPlacementPending) applyPlacement();
  mOutputs->hold(false);
  statusItemNeedsDisplay(item);
}

void LayerShellPanel::stripPressed(LayerStrip& strip) {
  mPressed = &strip;
}

void LayerShellPanel::stripClosed(LayerStrip&) {
  mOutputs->stripClosed();
}

void LayerShellPanel::stripDrawn(LayerStrip& strip) {
  if (mAwaiting != nullptr && mAwaited == &strip) {
    // Quit once GTK has sent the frame it is drawing.
    QMetaObject::invokeMethod(mAwaiting, &QEventLoop::quit, Qt::QueuedConnection);
  }
  if (mFirstFrame.firstFrame()) FirstFrameTrace::say();
}

}  // namespace platform
