#pragma once

#include <memory>
#include <vector>

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace platform {

// Makes an open pop-up menu behave as one under XWayland, where X11 grabs alone do not: the
// compositor sends keys to XWayland only while one of its windows has the focus, which a dock
// that never takes the focus does not, and clicks only where one of its windows lies. While the
// guard lasts, a window of one clear pixel holds the focus, given by the window manager, so the
// pop-up's keyboard grab gets the keys; when it goes, the window manager gives the focus back to
// the window that had it. Clear windows cover every screen but the panel's strips, so that a
// click anywhere else reaches the program and closes the menu. None is as large as its screen:
// the compositor would take it for a full-screen window and hide its own top bar for it, so a
// screen without a strip is covered in two halves. On other X servers the grabs work as they
// should, and the guard does nothing.
class XWaylandPopupGuard {
 public:
  // strips are where the panel lies on each screen it shows on, in screen coordinates; none for
  // a menu that hangs from no panel.
  XWaylandPopupGuard(QWidget& popup, const std::vector<QRect>& strips);
  ~XWaylandPopupGuard();
  XWaylandPopupGuard(const XWaylandPopupGuard&) = delete;
  XWaylandPopupGuard& operator=(const XWaylandPopupGuard&) = delete;

  // Whether the X server is XWayland; asked once.
  static bool onXWayland();

 private:
  void coverScreen(const QRect& area, const std::vector<QRect>& strips);
  void cover(const QRect& area);
  void holdFocus(QPoint where);

  QPointer<QWidget> mPopup;
  std::unique_ptr<QWidget> mFocusHolder;
  std::vector<std::unique_ptr<QWidget>> mShields;
};

}  // namespace platform
