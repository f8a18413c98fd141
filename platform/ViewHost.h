#pragma once

namespace platform {

class View;

// Whoever shows a view: told when its frame changes and when it asks to be redrawn.
class ViewHost {
 public:
  virtual ~ViewHost() = default;
  virtual void viewFrameDidChange(View& view) = 0;
  virtual void viewNeedsDisplay(View& view) = 0;
};

}  // namespace platform
