/*
 * Keeps a view's frame and redraw flag and reports to the host, if there is one. Left and right
 * presses end here unless a subclass overrides their handlers, while other buttons and the wheel
 * go on to the host.
 */
#include "platform/interface/View.h"

namespace platform {

void View::setFrame(const Rect& frame) {
  mFrame = frame;
  if (mHost != nullptr) mHost->viewFrameDidChange(*this);
}

void View::setNeedsDisplay(bool needsDisplay) {
  mNeedsDisplay = needsDisplay;
  if (needsDisplay && mHost != nullptr) mHost->viewNeedsDisplay(*this);
}

void View::display(GraphicsContext& context) {
  // Cleared before drawing, so that a redraw requested inside drawRect() stays pending.
  mNeedsDisplay = false;
  drawRect(context, bounds());
}

void View::drawRect(GraphicsContext&, const Rect&) {}

void View::mouseDown(const MouseEvent&) {}

void View::rightMouseDown(const MouseEvent&) {}

void View::otherMouseDown(const MouseEvent& event) {
  if (mHost != nullptr) mHost->viewOtherMouseDown(*this, event);
}

void View::scrollWheel(const ScrollWheelEvent& event) {
  if (mHost != nullptr) mHost->viewScrollWheel(*this, event);
}

void View::viewDidChangeEffectiveAppearance() {
  setNeedsDisplay(true);
}

}  // namespace platform
