/*
 * Works out where a strip sits and what it reserves, by arithmetic on rectangles. place() may
 * first refresh the shell edges it remembers, then moves the strip inward past struts that share
 * columns with the screen and past those edges, and last clamps it to the screen. The remembered
 * edges carry over between calls, so one DockArea has to be kept across them.
 */
#include "platform/desktop/x11/DockArea.h"

#include <algorithm>

namespace platform {

namespace {

// Whether the span from start to end (both included) shares a column with the screen.
bool overlaps(int start, int end, const QRect& screen) {
  // QRect::right() is the last column inside, so a screen starting at 1920 is not touched by a
  // span ending at 1919.
  return start <= screen.right() && end >= screen.left();
}

}  // namespace

PartialStrut PartialStrut::wholeEdges(int left, int right, int top, int bottom, QSize root) {
  PartialStrut strut;
  strut.left = left;
  strut.right = right;
  strut.top = top;
  strut.bottom = bottom;
  strut.leftEndY = strut.rightEndY = root.height() - 1;
  strut.topEndX = strut.bottomEndX = root.width() - 1;
  return strut;
}

DockArea::Placement DockArea::place(const QRect& screen, StatusBarEdge edge, int thickness,
                                    const Desktop& desktop, bool ownStrutCounted) {
  const int rootHeight = desktop.root.height();
  if (desktop.workArea && !ownStrutCounted) {
    // What the work area holds beyond every window's strut, wherever on the root that is: a
    // panel on another screen explains a work area that starts lower down just as well.
    int strutsTop = 0;
    int strutsBottom = rootHeight;
    for (const PartialStrut& strut : desktop.others) {
      strutsTop = std::max(strutsTop, strut.top);
      if (strut.bottom > 0) strutsBottom = std::min(strutsBottom, rootHeight - strut.bottom);
    }
    const QRect& area = *desktop.workArea;
    // With a top strut of 32, an area starting at 32 leaves 0 for the shell; one starting at 60
    // gives 60.
    mShellTop = area.top() > strutsTop ? area.top() : 0;
    const int areaBottom = area.top() + area.height();
    mShellBottom = areaBottom < strutsBottom ? std::optional(areaBottom) : std::nullopt;
  }

  Placement placement;
  if (edge == StatusBarEdge::Top) {
    int top = screen.top();
    for (const PartialStrut& strut : desktop.others) {
      if (strut.top > 0 && overlaps(strut.topStartX, strut.topEndX, screen)) {
        top = std::max(top, strut.top);
      }
    }
    // A shell edge below this screen is left out, as it would otherwise pin the strip to the
    // screen's bottom.
    if (mShellTop <= screen.bottom()) top = std::max(top, mShellTop);
    top = std::min(top, screen.bottom() + 1 - thickness);
    placement.frame = QRect(screen.left(), top, screen.width(), thickness);
    // Counted from the root's top edge, not the screen's: a strip 24 thick at row 32 reserves 56
    // rows.
    placement.strut.top = placement.frame.bottom() + 1;
    placement.strut.topStartX = screen.left();
    placement.strut.topEndX = screen.right();
  } else {
    int bottom = screen.bottom() + 1;
    for (const PartialStrut& strut : desktop.others) {
      if (strut.bottom > 0 && overlaps(strut.bottomStartX, strut.bottomEndX, screen)) {
        bottom = std::min(bottom, rootHeight - strut.bottom);
      }
    }
    if (mShellBottom && *mShellBottom > screen.top()) bottom = std::min(bottom, *mShellBottom);
    bottom = std::max(bottom, screen.top() + thickness);
    placement.frame = QRect(screen.left(), bottom - thickness, screen.width(), thickness);
    placement.strut.bottom = rootHeight - placement.frame.top();
    placement.strut.bottomStartX = screen.left();
    placement.strut.bottomEndX = screen.right();
  }
  return placement;
}

}  // namespace platform
