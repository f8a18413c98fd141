#pragma once

#include "platform/foundation/Geometry.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/interface/MouseEvent.h"
#include "platform/interface/ViewHost.h"

namespace platform {

// A rectangle of the screen that draws itself and takes clicks. Frame changes and redraw
// requests go to its host, which decides when to paint; painting goes through display().
class View {
 public:
  virtual ~View() = default;

  Rect frame() const { return mFrame; }
  void setFrame(const Rect& frame);
  // The view's own rectangle: the frame's size at the origin.
  Rect bounds() const { return Rect{{0, 0}, mFrame.size}; }

  void setNeedsDisplay(bool needsDisplay);
  bool needsDisplay() const { return mNeedsDisplay; }
  // Paints the whole view now and clears the redraw request.
  void display(GraphicsContext& context);

  virtual void drawRect(GraphicsContext& context, const Rect& dirtyRect);
  virtual void mouseDown(const MouseEvent& event);
  virtual void rightMouseDown(const MouseEvent& event);
  // Handed on to the host unless a view takes it.
  virtual void otherMouseDown(const MouseEvent& event);
  virtual void scrollWheel(const ScrollWheelEvent& event);
  // The bar it stands in took on another look (the desktop went light or dark); by default the
  // view is redrawn.
  virtual void viewDidChangeEffectiveAppearance();

  void setHost(ViewHost* host) { mHost = host; }
  ViewHost* host() const { return mHost; }

 private:
  Rect mFrame;
  bool mNeedsDisplay = false;
  ViewHost* mHost = nullptr;
};

}  // namespace platform
