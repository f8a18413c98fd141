#pragma once

namespace platform {

class View;

struct MouseEvent;
struct ScrollWheelEvent;

// Whoever shows a view: told when its frame changes and when it asks to be redrawn, and handed
// the presses of other mouse buttons and the wheel turns that the view leaves alone.
class ViewHost {
 public:
  virtual ~ViewHost() = default;
  virtual void viewFrameDidChange(View& view) = 0;
  virtual void viewNeedsDisplay(View& view) = 0;
  virtual void viewOtherMouseDown(View& view, const MouseEvent& event) {
    (void)view;
    (void)event;
  }
  virtual void viewScrollWheel(View& view, const ScrollWheelEvent& event) {
    (void)view;
    (void)event;
  }
};

}  // namespace platform
