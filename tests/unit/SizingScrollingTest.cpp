#include <gtest/gtest.h>

#include <cmath>

#include "StatusViewFixture.h"

namespace {

using Sizing = StatusViewFixture;

TEST_F(Sizing, WithoutAnEffectiveCapTheViewIsTheWidestRowPlusMargins) {
  view->setShowArtist(false);
  view->updateTrackInfo(track("Title"));
  const double row = view->topRow()->size().width;
  for (double cap : {0.0, -5.0, row + 10, row + 10.5, 1000.0}) {
    view->setMaxWidth(cap);
    EXPECT_EQ(width(), row + 10) << "cap " << cap;
    EXPECT_FALSE(view->scrollsTopRow());
    EXPECT_FALSE(view->isScrolling());
  }
  view->updateTrackInfo(track("Title", std::nullopt, std::nullopt, "Paused"));
  EXPECT_EQ(width(), row + 23);
  EXPECT_EQ(view->frame().size.height, 22);
  EXPECT_EQ(view->frame().origin, (platform::Point{0, 0}));
}

TEST_F(Sizing, ARowScrollsOnlyWhenStrictlyWiderThanTheTextArea) {
  view->setShowArtist(false);
  view->updateTrackInfo(track("Title"));
  const double row = view->topRow()->size().width;

  view->setMaxWidth(row + 10);
  EXPECT_FALSE(view->scrollsTopRow());
  EXPECT_FALSE(view->isScrolling());

  view->setMaxWidth(row + 9);
  EXPECT_EQ(width(), row + 9);
  EXPECT_TRUE(view->scrollsTopRow());
  EXPECT_TRUE(view->isScrolling());
}

TEST_F(Sizing, ThePauseAllowanceComesAfterTheCapAndLeavesTheFlagsAlone) {
  showScrollingTitle(200);
  EXPECT_EQ(width(), 200);
  view->updateTrackInfo(track(longTitle, "Artist", "Album", "Paused"));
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
  step(91);
  EXPECT_EQ(view->topRowScrollOffset(), 1);  // one timer: one point a step
  view->stopScrolling();
  view->stopScrolling();
  EXPECT_FALSE(view->isScrolling());
  step(10);
  EXPECT_EQ(view->topRowScrollOffset(), 1);
}

TEST_F(Sizing, TheScrollCycleRestsThreeSecondsMovesAndWrapsBeforeWidthPlusGap) {
  showScrollingTitle();
  const double rowWidth = view->topRow()->size().width;
  EXPECT_EQ(view->topRowScrollOffset(), -90);
  clock.advance(3.0, runLoop);  // 90 steps at rest
  EXPECT_EQ(view->topRowScrollOffset(), 0);
  step();
  EXPECT_EQ(view->topRowScrollOffset(), 1);

  // The last offset is the last whole step below width + 20; the next step wraps.
  const double last = std::ceil(rowWidth + 20) - 1;
  step(int(last) - 1);
  EXPECT_EQ(view->topRowScrollOffset(), last);
  EXPECT_LT(view->topRowScrollOffset(), rowWidth + 20);
  step();
  EXPECT_EQ(view->topRowScrollOffset(), -90);
  step();
  EXPECT_EQ(view->topRowScrollOffset(), -89);
}

TEST_F(Sizing, ALateTimerStillMovesOnePointPerFiring) {
  showScrollingTitle();
  clock.advance(3.0, runLoop);
  ASSERT_EQ(view->topRowScrollOffset(), 0);
  // The run loop was busy for half a second: one firing, not fifteen.
  clock.set(clock.now() + 0.5);
  runLoop.runDueTimers();
  EXPECT_EQ(view->topRowScrollOffset(), 1);
}

TEST_F(Sizing, TheScrollStandsStillWhileTheMenuIsTracked) {
  showScrollingTitle();
  step(100);
  runLoop.setCurrentMode(platform::RunLoopMode::EventTracking);
  view->setHighlighted(true);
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
