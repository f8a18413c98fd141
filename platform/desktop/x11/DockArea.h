#pragma once

#include <optional>
#include <vector>

#include <QRect>
#include <QSize>

#include "platform/interface/StatusBarPlacement.h"

namespace platform {

// A window's reservation at the root window's edges, as _NET_WM_STRUT_PARTIAL counts it: rows or
// columns from each edge of the root, and the span along that edge each one holds, in device
// pixels.
struct PartialStrut {
  int left = 0, right = 0, top = 0, bottom = 0;
  int leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
  int topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
  bool operator==(const PartialStrut&) const = default;

  // A plain _NET_WM_STRUT, which holds the whole length of each edge of a root of this size.
  static PartialStrut wholeEdges(int left, int right, int top, int bottom, QSize root);
};

// Where a strip goes on its screen among the other docks: at the top, directly below every
// reservation that reaches into the screen from the top (at the bottom, directly above those
// from the bottom), and the strut it reserves there. The other docks' own struts say most; the
// window manager's work area adds what belongs to no window, such as a shell's own top bar. The
// work area counts the strip's own strut too, which cannot be taken out of it again: it is read
// only while the strip reserves nothing, and what it held beyond the windows' struts is kept
// until then, so the strip's own strut never moves the strip. Computes only; it asks no server.
class DockArea {
 public:
  // What the X server says about the desktop, in device pixels of the root window.
  struct Desktop {
    QSize root;
    // The struts of every other client's window.
    std::vector<PartialStrut> others;
    // The window manager's work area on the current desktop, when it publishes one.
    std::optional<QRect> workArea;
  };
  struct Placement {
    QRect frame;
    PartialStrut strut;
    bool operator==(const Placement&) const = default;
  };

  // The strip thickness rows thick along edge of screen. ownStrutCounted says whether the work
  // area may hold a strut of the program's own (any of its strips reserves something).
  Placement place(const QRect& screen, StatusBarEdge edge, int thickness, const Desktop& desktop,
                  bool ownStrutCounted);

 private:
  // The work area's edges beyond every window's strut, as root coordinates: the first free row
  // from the top, and the first reserved row at the bottom.
  int mShellTop = 0;
  std::optional<int> mShellBottom;
};

}  // namespace platform
