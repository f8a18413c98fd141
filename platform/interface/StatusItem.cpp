/*
 * Joins one view to the bar by acting as the view's host: frame changes go to the bar, redraw
 * requests to the bar's host, and other-button presses and wheel turns to the stored actions. The
 * bar is held by a plain pointer and is called even from the destructor, so it must outlive the
 * item.
 */
#include "platform/interface/StatusItem.h"

#include "platform/interface/StatusBar.h"

namespace platform {

StatusItem::StatusItem(StatusBar& bar, double length) : mBar(&bar), mLength(length) {}

StatusItem::~StatusItem() {
  // The view may live on, so its pointer back here is cleared, unless another host has taken it
  // over since.
  if (auto view = mView.lock(); view && view->host() == this) view->setHost(nullptr);
  // The weak reference in the bar has expired by now; the bar drops it and repaints.
  mBar->itemsChanged();
}

double StatusItem::width() const {
  // Any negative length means variable: with a view 40 wide, -1 gives 40, and without a view 0. A
  // length of 0 stays 0.
  if (mLength >= 0) return mLength;
  auto view = mView.lock();
  return view ? view->frame().size.width : 0;
}

void StatusItem::setView(const std::shared_ptr<View>& view) {
  // Detaching comes first, so that setting the same view again still leaves this item as its host.
  if (auto old = mView.lock(); old && old->host() == this) old->setHost(nullptr);
  mView = view;
  if (view) view->setHost(this);
  mBar->itemsChanged();
}

void StatusItem::setAccessibilityDescription(std::string description) {
  if (description == mAccessibilityDescription) return;
  mAccessibilityDescription = std::move(description);
  if (mBar->host() != nullptr) mBar->host()->statusItemDescriptionDidChange(*this);
}

void StatusItem::performClick() {
  const std::shared_ptr<View> view = mView.lock();
  if (!view) return;
  const Size size = view->frame().size;
  view->mouseDown(MouseEvent{MouseButton::Left, Point{size.width / 2, size.height / 2}});
}

void StatusItem::drawStatusBarBackground(GraphicsContext& context, const Rect& rect,
                                         bool highlight) const {
  const StatusBarAppearance& look = mBar->appearance();
  context.saveGraphicsState();
  context.setFillColor(highlight ? look.highlight : look.background);
  context.fillRect(rect);
  context.restoreGraphicsState();
}

void StatusItem::popUpStatusItemMenu(Menu& menu) {
  // Copies: the action may replace itself.
  if (const std::function<void(bool)> tracking = mMenuTrackingAction) tracking(true);
  if (mBar->host() != nullptr) {
    mBar->host()->popUpMenu(menu, *this);
  } else {
    // No screen to show it on: the menu opens and closes at once.
    menu.willOpen();
    menu.didClose();
  }
  // The action is read afresh, so one set during the pop-up gets this call. The menu is read here
  // too and must outlast the pop-up.
  if (const std::function<void(bool)> tracking = mMenuTrackingAction) tracking(menu.isOpen());
}

void StatusItem::viewFrameDidChange(View&) {
  mBar->itemsChanged();
}

void StatusItem::viewNeedsDisplay(View&) {
  if (mBar->host() != nullptr) mBar->host()->statusItemNeedsDisplay(*this);
}

void StatusItem::viewOtherMouseDown(View&, const MouseEvent&) {
  // A copy: the action may replace itself.
  if (const std::function<void()> action = mOtherMouseDownAction) action();
}

void StatusItem::viewScrollWheel(View&, const ScrollWheelEvent& event) {
  if (const std::function<void(const ScrollWheelEvent&)> action = mScrollWheelAction) {
    action(event);
  }
}

}  // namespace platform
