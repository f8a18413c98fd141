/*
 * Checks where a strip 22 rows thick is placed on a screen edge and how much of the desktop it
 * reserves, given the struts of other docks and the work area. Each placement is turned into one
 * line of text, so a case compares frame and strut together. The first test gives every case a
 * fresh DockArea; the second calls the same one repeatedly, because its answers depend on earlier
 * calls once the work area includes the strip's own strut.
 */
#include "platform/desktop/x11/DockArea.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

constexpr int kThickness = 22;
// The root is the whole desktop and the screen one monitor's part of it; they coincide here, while
// the cases with two monitors give their own.
const QSize kRoot(1024, 768);
const QRect kScreen(0, 0, 1024, 768);

// Columns are inclusive, so 0 to 1023 covers a screen 1024 wide.
PartialStrut topStrut(int rows, int startX = 0, int endX = 1023) {
  PartialStrut strut;
  strut.top = rows;
  strut.topStartX = startX;
  strut.topEndX = endX;
  return strut;
}

PartialStrut bottomStrut(int rows) {
  PartialStrut strut;
  strut.bottom = rows;
  strut.bottomEndX = 1023;
  return strut;
}

// "x,y wxh; strut top|bottom N from A to B", as the window and its strut go to the server.
std::string describe(const DockArea::Placement& placement) {
  const QRect& frame = placement.frame;
  const PartialStrut& strut = placement.strut;
  std::string text = std::to_string(frame.x()) + "," + std::to_string(frame.y()) + " " +
                     std::to_string(frame.width()) + "x" + std::to_string(frame.height());
  // An edge with nothing reserved is left out of the text, so a strip that reserved rows at the
  // wrong edge as well would not match.
  if (strut.top > 0) {
    text += "; top " + std::to_string(strut.top) + " from " + std::to_string(strut.topStartX) +
            " to " + std::to_string(strut.topEndX);
  }
  if (strut.bottom > 0) {
    text += "; bottom " + std::to_string(strut.bottom) + " from " +
            std::to_string(strut.bottomStartX) + " to " + std::to_string(strut.bottomEndX);
  }
  return text;
}

// The strip starts where the reserved rows end, and its strut covers those rows plus its own 22:
// 27 rows give y 27 and strut 49. Of several struts the deepest counts, not the sum: 27 and 58
// give 58 and 80. At the bottom, 30 rows give y 768 - 30 - 22 = 716 and strut 52.
TEST(DockAreaTest, TheStripGoesDirectlyBesideWhatOtherDocksReserve) {
  const struct {
    const char* name;
    StatusBarEdge edge;
    QRect screen;
    // Root size, the struts of other docks, and the work area, absent where none is known. The
    // work area alone can move the strip, as in the shell's bar cases: a height of 720 leaves 48
    // rows at the bottom, so y is 768 - 48 - 22 = 698. A strut on the other monitor does not, even
    // though the work area there starts at 27.
    DockArea::Desktop desktop;
    // Struts are measured from the root's edge, not the screen's: on the lower screen the strip at
    // y 768 reserves 768 + 22 = 790 rows.
    const char* placed;
  } cases[] = {
      {"none",
       StatusBarEdge::Top,
       kScreen,
       {kRoot, {}, QRect(0, 0, 1024, 768)},
       "0,0 1024x22; top 22 from 0 to 1023"},
      {"no work area",
       StatusBarEdge::Top,
       kScreen,
       {kRoot, {}, std::nullopt},
       "0,0 1024x22; top 22 from 0 to 1023"},
      {"one at the top",
       StatusBarEdge::Top,
       kScreen,
       {kRoot, {topStrut(27)}, QRect(0, 27, 1024, 741)},
       "0,27 1024x22; top 49 from 0 to 1023"},
      {"two at the top",
       StatusBarEdge::Top,
       kScreen,
       {kRoot, {topStrut(27), topStrut(58)}, QRect(0, 58, 1024, 710)},
       "0,58 1024x22; top 80 from 0 to 1023"},
      {"a plain strut",
       StatusBarEdge::Top,
       kScreen,
       {kRoot, {PartialStrut::wholeEdges(0, 0, 30, 0, kRoot)}, QRect(0, 30, 1024, 738)},
       "0,30 1024x22; top 52 from 0 to 1023"},
      {"one at the bottom, edge bottom",
       StatusBarEdge::Bottom,
       kScreen,
       {kRoot, {bottomStrut(30)}, QRect(0, 0, 1024, 738)},
       "0,716 1024x22; bottom 52 from 0 to 1023"},
      {"one at the top, edge bottom",
       StatusBarEdge::Bottom,
       kScreen,
       {kRoot, {topStrut(27)}, QRect(0, 27, 1024, 741)},
       "0,746 1024x22; bottom 22 from 0 to 1023"},
      {"one at the bottom, edge top",
       StatusBarEdge::Top,
       kScreen,
       {kRoot, {bottomStrut(30)}, QRect(0, 0, 1024, 738)},
       "0,0 1024x22; top 22 from 0 to 1023"},
      {"a panel on the other monitor",
       StatusBarEdge::Top,
       kScreen,
       {QSize(2048, 768), {topStrut(27, 1024, 2047)}, QRect(0, 27, 2048, 741)},
       "0,0 1024x22; top 22 from 0 to 1023"},
      {"on the monitor with the panel",
       StatusBarEdge::Top,
       QRect(1024, 0, 1024, 768),
       {QSize(2048, 768), {topStrut(27, 1024, 2047)}, QRect(0, 27, 2048, 741)},
       "1024,27 1024x22; top 49 from 1024 to 2047"},
      {"a screen below one with a panel",
       StatusBarEdge::Top,
       QRect(0, 768, 1024, 768),
       {QSize(1024, 1536), {topStrut(27)}, QRect(0, 27, 1024, 1509)},
       "0,768 1024x22; top 790 from 0 to 1023"},
      {"a shell's bar in the work area only",
       StatusBarEdge::Top,
       kScreen,
       {kRoot, {}, QRect(0, 32, 1024, 736)},
       "0,32 1024x22; top 54 from 0 to 1023"},
      {"a shell's bar at the bottom, edge bottom",
       StatusBarEdge::Bottom,
       kScreen,
       {kRoot, {}, QRect(0, 0, 1024, 720)},
       "0,698 1024x22; bottom 70 from 0 to 1023"},
  };
  for (const auto& c : cases) {
    // A new one for each case, since an area used before could carry rows over from the previous
    // case.
    DockArea area;
    EXPECT_EQ(describe(area.place(c.screen, c.edge, kThickness, c.desktop, false)), c.placed)
        << c.name;
  }
}

// The order of the calls matters: each result builds on what the same area was told before.
TEST(DockAreaTest, TheStripsOwnStrutInTheWorkAreaNeverMovesIt) {
  DockArea area;
  // ownCounted says whether the work area passed in already includes the strip's own strut; area
  // is captured by reference so that its state lasts from call to call.
  const auto place = [&](DockArea::Desktop desktop, bool ownCounted) {
    return describe(area.place(kScreen, StatusBarEdge::Top, kThickness, desktop, ownCounted));
  };
  // A shell's bar of 32 rows that no window reserves, then the work area with the strip's own.
  EXPECT_EQ(place({kRoot, {}, QRect(0, 32, 1024, 736)}, false),
            "0,32 1024x22; top 54 from 0 to 1023");
  // 54 is the bar's 32 rows plus the strip's 22. Taken as rows reserved by others, it would put
  // the strip at 54, and lower again on each further round.
  for (int again = 0; again < 3; ++again) {
    EXPECT_EQ(place({kRoot, {}, QRect(0, 54, 1024, 714)}, true),
              "0,32 1024x22; top 54 from 0 to 1023")
        << "no creeping down, round " << again;
  }
  // A panel that comes below the shell's bar moves the strip; when it goes, the strip goes back
  // up, though the work area still shows the strip's own strut.
  EXPECT_EQ(place({kRoot, {topStrut(59)}, QRect(0, 54, 1024, 714)}, true),
            "0,59 1024x22; top 81 from 0 to 1023");
  // 81 is the panel's 59 rows plus the strip's 22, yet the strip returns to 32, the rows found in
  // the first call, when its own strut was not counted.
  EXPECT_EQ(place({kRoot, {}, QRect(0, 81, 1024, 687)}, true),
            "0,32 1024x22; top 54 from 0 to 1023");

  // A panel's strut, counted in the work area together with the strip's: killed, the strip
  // follows it up.
  DockArea xfce;
  // The strut of 27 accounts for the whole gap in the work area, so no rows are left to put down
  // to a bar without a strut.
  EXPECT_EQ(describe(xfce.place(kScreen, StatusBarEdge::Top, kThickness,
                                {kRoot, {topStrut(27)}, QRect(0, 27, 1024, 741)}, false)),
            "0,27 1024x22; top 49 from 0 to 1023");
  // 49 is the 27 rows of the panel now gone plus the strip's 22. Unlike the 32 rows above, the 27
  // came from a strut, so they go with it and the strip moves to 0.
  EXPECT_EQ(describe(xfce.place(kScreen, StatusBarEdge::Top, kThickness,
                                {kRoot, {}, QRect(0, 49, 1024, 719)}, true)),
            "0,0 1024x22; top 22 from 0 to 1023");
  // Read again once the strip reserves nothing (hidden, then shown), the work area counts.
  EXPECT_EQ(describe(xfce.place(kScreen, StatusBarEdge::Top, kThickness,
                                {kRoot, {}, QRect(0, 0, 1024, 768)}, false)),
            "0,0 1024x22; top 22 from 0 to 1023");
}

}  // namespace
}  // namespace platform
