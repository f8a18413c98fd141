#pragma once

#include <memory>
#include <vector>

#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace platform {

// Makes an open pop-up menu behave as one under XWayland, where X11 grabs alone do not: the
// compositor sends keys to XWayland only while one of its windows has the focus, and clicks
// only where one of its windows lies. While the guard lasts, the pop-up takes the X input focus
// once it is mapped (a dock that never takes the focus leaves the menu without Escape or the
// arrow keys), and clear windows cover the rest of the pop-up's screen, so that a click
// anywhere else reaches the program and closes the menu. They leave out the strip the menu
// hangs from, which the compositor would otherwise take for a full-screen window and hide its
// own top bar for. On other X servers the grabs work as they should, and the guard does nothing.
class XWaylandPopupGuard {
 public:
  // strip is the panel's frame in screen coordinates; empty when the menu hangs from none.
  XWaylandPopupGuard(QWidget& popup, const QRect& strip);
  ~XWaylandPopupGuard();
  XWaylandPopupGuard(const XWaylandPopupGuard&) = delete;
  XWaylandPopupGuard& operator=(const XWaylandPopupGuard&) = delete;

  // Whether the X server is XWayland; asked once.
  static bool onXWayland();

 private:
  void takeFocus();
  void cover(const QRect& area);

  QPointer<QWidget> mPopup;
  std::vector<std::unique_ptr<QWidget>> mShields;
};

}  // namespace platform
