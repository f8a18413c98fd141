/*
 * Checks how the status view sizes itself and when and how far its rows scroll, using the view,
 * simulated clock and run loop of StatusViewFixture. The width is the widest row plus 10, held to
 * a positive cap, plus 13 when not playing lets the pause mark show. A row too wide for its text
 * area sets its scrolls flag, while isScrolling tells whether the timer runs. Offsets begin at -90
 * and grow by one a step, so 90 steps pass before a row leaves its start. Tests set texts and cap
 * first, then step the clock and read offsets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "StatusViewFixture.h"

namespace {

using Sizing = StatusViewFixture;

TEST_F(Sizing, WithoutAnEffectiveCapTheViewIsTheWidestRowPlusMargins) {
  view->setShowArtist(false);
  view->updateTrackInfo(track("Title"));
  const double row = view->topRow()->size().width;
  // Zero and negative caps mean no cap, and row + 10 is exactly what the view needs, so none of
  // these values narrows it.
  for (double cap : {0.0, -5.0, row + 10, row + 10.5, 1000.0}) {
    view->setMaxWidth(cap);
    EXPECT_EQ(width(), row + 10) << "cap " << cap;
    EXPECT_FALSE(view->scrollsTopRow());
    EXPECT_FALSE(view->isScrolling());
  }
  // The cap of 1000 from the last round still holds but does not bind: 10 of margins and 13 for
  // the pause give row + 23.
  view->updateTrackInfo(track("Title", std::nullopt, std::nullopt, "Paused"));
  EXPECT_EQ(width(), row + 23);
  EXPECT_EQ(view->frame().size.height, 22);
  EXPECT_EQ(view->frame().origin, (platform::Point{0, 0}));
}

TEST_F(Sizing, TheHeightIsTheBarsThicknessAndNoneWithoutAnItem) {
  view->updateTrackInfo(track("Title"));
  EXPECT_EQ(view->frame().size.height, bar.thickness());
  view->setStatusItem(nullptr);
  // Without an item there is no bar to take a height from, yet the width is still worked out from
  // the text.
  view->updateTrackInfo(track("Title"));
  EXPECT_EQ(view->frame().size.height, 0);
  EXPECT_EQ(width(), widthOf("Title", MenuBarTextBold) + 10);

  for (double thickness : {24.0, 30.5}) {
    platform::StatusBar thickBar(thickness);
    view->setStatusItem(thickBar.statusItemWithLength(platform::StatusItem::kVariableLength));
    view->updateTrackInfo(track("Title"));
    EXPECT_EQ(view->frame().size.height, thickness);
    view->setStatusItem(item);  // let go of the item before its bar goes away
  }
}

TEST_F(Sizing, ARowScrollsOnlyWhenStrictlyWiderThanTheTextArea) {
  struct Case {
    const char* name;
    std::int32_t style;
    std::string title;
    std::string artist;
    bool bottom;  // the row measured against the text area
  };
  const std::vector<Case> cases = {
      {"top row", ViewStyleOneLine, "Title", "", false},
      {"bottom row", ViewStyleTwoLine, "T", "A Wider Artist Line", true},
  };
  for (const auto& c : cases) {
    for (const std::string state : {"Playing", "Paused"}) {
      const std::string label = std::string(c.name) + ", " + state;
      view->setShowArtistShowAlbumViewStyle(true, false, c.style);
      // Lifts the cap that the previous round left behind before the row is measured again.
      view->setMaxWidth(0);
      view->updateTrackInfo(track(c.title, c.artist, std::nullopt, state));
      const double rowWidth = (c.bottom ? view->bottomRow() : view->topRow())->size().width;
      if (c.bottom) {
        // The bottom row has to be the widest, or the cap chosen from it would make the top row
        // scroll too.
        ASSERT_GT(rowWidth, view->topRow()->size().width);
      }
      const double pauseAllowance = state == "Paused" ? 13 : 0;
      auto scrolls = [&] { return c.bottom ? view->scrollsBottomRow() : view->scrollsTopRow(); };

      view->setMaxWidth(rowWidth + 10);
      EXPECT_FALSE(scrolls()) << label;
      EXPECT_FALSE(view->isScrolling()) << label;

      // The text area is the cap less 10. At rowWidth + 10 the row fits exactly and rests; one
      // point less and it scrolls. When paused the width is then rowWidth + 22, as the 13 come on
      // top of the cap.
      view->setMaxWidth(rowWidth + 9);
      EXPECT_EQ(width(), rowWidth + 9 + pauseAllowance) << label;
      EXPECT_TRUE(scrolls()) << label;
      EXPECT_TRUE(view->isScrolling()) << label;
    }
  }
}

TEST_F(Sizing, ThePauseAllowanceComesAfterTheCapAndLeavesTheFlagsAlone) {
  showScrollingTitle(200);
  EXPECT_EQ(width(), 200);
  view->updateTrackInfo(track(longTitle, "Artist", "Album", "Paused"));
  // The text is cut to 200 first and the 13 are added afterwards, so the text area and the flag
  // are the same in both states.
  EXPECT_EQ(width(), 213);
  EXPECT_TRUE(view->scrollsTopRow());
  view->updateTrackInfo(track(longTitle, "Artist", "Album", "Playing"));
  EXPECT_EQ(width(), 200);
  EXPECT_TRUE(view->scrollsTopRow());
}

TEST_F(Sizing, InTwoRowsOnlyTheTooWideRowMoves) {
  view->setShowArtistShowAlbumViewStyle(true, false, ViewStyleTwoLine);
  view->updateTrackInfo(track(longTitle, "Artist"));
  view->setMaxWidth(std::floor(view->topRow()->size().width / 2));
  ASSERT_TRUE(view->scrollsTopRow());
  ASSERT_FALSE(view->scrollsBottomRow());
  // From -90, 120 steps bring the top row to 30. The bottom row fits and keeps its starting
  // offset.
  step(120);
  EXPECT_EQ(view->topRowScrollOffset(), 30);
  EXPECT_EQ(view->bottomRowScrollOffset(), -90);
}

TEST_F(Sizing, ScrollingOffWithATooWideRowSetsTheFlagButRunsNoTimer) {
  view->setShouldScroll(false);
  view->setMaxWidth(200);
  view->updateTrackInfo(track(longTitle, "Artist", "Album"));
  EXPECT_TRUE(view->scrollsTopRow());
  EXPECT_FALSE(view->isScrolling());
  // The flag depends on widths alone; with no timer running, the time that passes here moves
  // nothing.
  step(200);
  EXPECT_EQ(view->topRowScrollOffset(), -90);
}

TEST_F(Sizing, NewTextsThatFitStopTheTimer) {
  showScrollingTitle();
  view->updateTrackInfo(track("Short", "Artist", "Album"));
  EXPECT_FALSE(view->isScrolling());
  EXPECT_FALSE(view->scrollsTopRow());
}

TEST_F(Sizing, StartAndStopAreIdempotent) {
  showScrollingTitle();
  view->startScrolling();
  // From -90, 91 steps end at 1. A second timer left by the extra start would have doubled the
  // pace and ended at 92.
  step(91);
  EXPECT_EQ(view->topRowScrollOffset(), 1);  // one timer: one point a step
  view->stopScrolling();
  view->stopScrolling();
  EXPECT_FALSE(view->isScrolling());
  step(10);
  // Stopping keeps the offset where it was and does not send the row back to its start.
  EXPECT_EQ(view->topRowScrollOffset(), 1);
}

TEST_F(Sizing, WithScrollWhilePausedOffPausedRowsRestAtTheirStartWithNoTimer) {
  showScrollingTitle();
  step(100);
  view->setScrollWhilePaused(false);
  ASSERT_TRUE(view->isScrolling()) << "playing: it scrolls on";
  EXPECT_EQ(view->topRowScrollOffset(), 10);

  for (const char* state : {"Paused", "Stopped"}) {
    SCOPED_TRACE(state);
    view->updateTrackInfo(track(longTitle, "Artist", "Album", state));
    EXPECT_FALSE(view->isScrolling());
    EXPECT_EQ(runLoop.nextFireDate(), std::nullopt) << "nothing wakes the program";
    EXPECT_EQ(view->topRowScrollOffset(), -90) << "back at the start";
    // Highlighting and letting go must not start the timer again behind the setting's back.
    view->setHighlighted(true);
    view->setHighlighted(false);
    step(300);
    EXPECT_EQ(view->topRowScrollOffset(), -90);
    EXPECT_FALSE(view->isScrolling());
  }

  // Playing again, it rests three seconds at the start and moves on.
  view->updateTrackInfo(track(longTitle, "Artist", "Album", "Playing"));
  ASSERT_TRUE(view->isScrolling());
  clock.advance(3.0, runLoop);
  step();
  EXPECT_EQ(view->topRowScrollOffset(), 1);
}

TEST_F(Sizing, ScrollWhilePausedKeepsPausedRowsMovingAndCanBeChangedWhilePaused) {
  showScrollingTitle();
  view->updateTrackInfo(track(longTitle, "Artist", "Album", "Paused"));
  step(100);
  EXPECT_EQ(view->topRowScrollOffset(), 10) << "on by default: paused rows scroll";

  // The setting acts at once on a track that is already paused, without waiting for new track
  // info, and sends the row back to its start.
  view->setScrollWhilePaused(false);
  EXPECT_FALSE(view->isScrolling());
  EXPECT_EQ(view->topRowScrollOffset(), -90);
  view->setScrollWhilePaused(true);
  EXPECT_TRUE(view->isScrolling());
}

// Each row on its own: the top row of one row, and the bottom row of two under a short title.
class ScrollCycle : public StatusViewFixture, public ::testing::WithParamInterface<bool> {
 protected:
  // The parameter picks the row under test: false for the top one, true for the bottom one. The
  // helpers below all follow it.
  bool bottom() const { return GetParam(); }
  double offset() const {
    return bottom() ? view->bottomRowScrollOffset() : view->topRowScrollOffset();
  }
  double otherOffset() const {
    return bottom() ? view->topRowScrollOffset() : view->bottomRowScrollOffset();
  }
  double rowWidth() const { return (bottom() ? view->bottomRow() : view->topRow())->size().width; }
};

TEST_P(ScrollCycle, RestsThreeSecondsMovesAndWrapsBeforeItsOwnWidthPlusGap) {
  if (bottom()) {
    showScrollingBottomRow();
  } else {
    showScrollingTitle();
  }
  // An ASSERT that fails in the show helpers only returns from the helper, so the test has to stop
  // itself here.
  if (HasFatalFailure()) return;
  EXPECT_EQ(offset(), -90);
  clock.advance(3.0, runLoop);  // 90 steps at rest
  EXPECT_EQ(offset(), 0);
  step();
  EXPECT_EQ(offset(), 1);

  // The last offset is the last whole step below width + 20; the next step wraps.
  const double last = std::ceil(rowWidth() + 20) - 1;
  // The offset is already 1, so last - 1 steps reach last. A width of 130.4 gives a bound of 150.4
  // and a last of 150; a width of 130 gives 149, as 150 is no longer below the bound.
  step(int(last) - 1);
  EXPECT_EQ(offset(), last);
  EXPECT_LT(offset(), rowWidth() + 20);
  step();
  EXPECT_EQ(offset(), -90);
  step();
  EXPECT_EQ(offset(), -89);
  EXPECT_EQ(otherOffset(), -90);  // the row that fits never moved
}

INSTANTIATE_TEST_SUITE_P(Rows, ScrollCycle, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BottomRow" : "TopRow";
                         });

TEST_F(Sizing, ALateTimerStillMovesOnePointPerFiring) {
  showScrollingTitle();
  clock.advance(3.0, runLoop);
  ASSERT_EQ(view->topRowScrollOffset(), 0);
  // The run loop was busy for half a second: one firing, not fifteen.
  clock.set(clock.now() + 0.5);
  // The clock was set without the run loop, so the overdue timer fires only now.
  runLoop.runDueTimers();
  EXPECT_EQ(view->topRowScrollOffset(), 1);
}

TEST_F(Sizing, TheScrollStandsStillWhileTheMenuIsTracked) {
  showScrollingTitle();
  step(100);
  runLoop.setCurrentMode(platform::RunLoopMode::EventTracking);
  view->setHighlighted(true);
  // Time for 30 steps passes, but the timer does not fire in event-tracking mode, so the offset
  // stays at 10.
  step(30);
  EXPECT_EQ(view->topRowScrollOffset(), 10);
  runLoop.setCurrentMode(platform::RunLoopMode::Default);
  view->setHighlighted(false);
  EXPECT_EQ(view->topRowScrollOffset(), 10);
  // The step held back by the menu comes once, not as a burst of the missed ones.
  runLoop.runDueTimers();
  EXPECT_EQ(view->topRowScrollOffset(), 11);
}

}  // namespace
