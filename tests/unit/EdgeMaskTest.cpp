/*
 * Checks the grey mask that keeps text out of the view's edges: black over a strip on the left and
 * 5 points on the right, white between. There is no mask until the first draw, so the tests set
 * track and frame, draw into a throwaway recording context, and then read view->alphaMask().
 * Further draws show when the mask is kept and when it is made again, by comparing what alphaMask
 * returns before and after.
 */
#include <gtest/gtest.h>

#include "StatusViewFixture.h"
#include "tests/doubles/RecordingGraphicsContext.h"

namespace {

class EdgeMask : public StatusViewFixture {
 protected:
  void drawOnce() {
    platform::RecordingGraphicsContext context;
    view->display(context);
  }
  // Columns of the mask's bottom row as runs, e.g. "0-17:0 18-194:255 195-199:0".
  std::string columns() const {
    const auto& mask = *view->alphaMask();
    std::string out;
    std::size_t start = 0;
    for (std::size_t x = 1; x <= mask.width(); ++x) {
      // The loop runs one past the last column so that the final run is written too; the width
      // test comes first and stops a read outside the mask.
      if (x == mask.width() || mask.pixel(x, 0) != mask.pixel(start, 0)) {
        if (!out.empty()) out += " ";
        out += std::to_string(start) + "-" + std::to_string(x - 1) + ":" +
               std::to_string(mask.pixel(start, 0));
        start = x;
      }
    }
    return out;
  }
  void frame(double w) { view->setFrame(platform::Rect::make(0, 0, w, 22)); }
};

TEST_F(EdgeMask, FirstDrawBuildsAMaskWhiteOverTheTextAreaOnly) {
  EXPECT_EQ(view->alphaMask(), nullptr);
  view->updateTrackInfo(track("Title", std::nullopt, std::nullopt, "Paused"));
  frame(200);
  drawOnce();
  ASSERT_NE(view->alphaMask(), nullptr);
  EXPECT_TRUE(view->alphaMaskAccountsForPauseIcon());
  EXPECT_EQ(view->alphaMask()->width(), 200u);
  EXPECT_EQ(view->alphaMask()->height(), 22u);
  EXPECT_EQ(columns(), "0-17:0 18-194:255 195-199:0");
  // Every row alike: the cut is vertical and sharp.
  for (std::size_t y = 0; y < 22; ++y) {
    EXPECT_EQ(view->alphaMask()->pixel(17, y), 0);
    EXPECT_EQ(view->alphaMask()->pixel(18, y), 255);
  }

  // The pause symbol goes: same size, rebuilt with the narrow left strip.
  view->updateTrackInfo(track("Title"));
  // Set again after the track, so the width under test is 200 whatever the new track did to it.
  frame(200);
  drawOnce();
  EXPECT_FALSE(view->alphaMaskAccountsForPauseIcon());
  EXPECT_EQ(columns(), "0-4:0 5-194:255 195-199:0");
}

TEST_F(EdgeMask, ReusedUntilSizeOrPauseStateChanges) {
  showScrollingTitle(200);
  drawOnce();
  const auto first = view->alphaMask();
  view->setHighlighted(true);
  step(5);
  drawOnce();
  EXPECT_EQ(view->alphaMask(), first);  // highlight and scrolling leave it

  view->setMaxWidth(300);
  drawOnce();
  EXPECT_NE(view->alphaMask(), first);
  EXPECT_EQ(view->alphaMask()->width(), 300u);

  // The height alone changes: a mask of the old height would be stretched, not remade.
  const auto wide = view->alphaMask();
  view->setFrame(platform::Rect::make(0, 0, 300, 30));
  drawOnce();
  EXPECT_NE(view->alphaMask(), wide);
  EXPECT_EQ(view->alphaMask()->width(), 300u);
  EXPECT_EQ(view->alphaMask()->height(), 30u);
}

TEST_F(EdgeMask, AScrollStepReusesTheRowsAndTheMask) {
  showScrollingTitle(200);
  clock.advance(3.0, runLoop);
  drawOnce();
  const auto mask = view->alphaMask();
  const auto row = view->topRow();
  step(30);
  drawOnce();
  EXPECT_EQ(view->topRowScrollOffset(), 30);
  EXPECT_EQ(view->alphaMask(), mask);
  EXPECT_EQ(view->topRow(), row);
}

TEST_F(EdgeMask, AFractionalWidthIsCutToWholePixelsAndRebuiltEveryDraw) {
  frame(100.5);
  drawOnce();
  const auto first = view->alphaMask();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->width(), 100u);
  // The right strip starts at 95.5: column 95 is half covered.
  EXPECT_EQ(first->pixel(94, 0), 255);
  // Half of 255 is 127.5, rounded to 128.
  EXPECT_EQ(first->pixel(95, 0), 128);
  EXPECT_EQ(first->pixel(96, 0), 0);
  // Nothing has changed since the last draw, yet the mask is new: its width of 100 is not the
  // frame's 100.5.
  drawOnce();
  EXPECT_NE(view->alphaMask(), first);
}

TEST_F(EdgeMask, TooNarrowAFrameIsBlackThroughout) {
  // The two strips use up the whole width, 18 + 5 = 23 when paused and 5 + 5 = 10 otherwise, so no
  // white column is left.
  for (auto [w, paused] : {std::pair{10.0, false}, std::pair{23.0, true}}) {
    view->updateTrackInfo(track("T", std::nullopt, std::nullopt, paused ? "Paused" : ""));
    frame(w);
    drawOnce();
    for (std::size_t x = 0; x < std::size_t(w); ++x) EXPECT_EQ(view->alphaMask()->pixel(x, 3), 0);
  }
}

TEST_F(EdgeMask, LessThanAPixelGivesNoMaskAndNoText) {
  // Cut to whole pixels, 0.5 leaves none, so there is no mask to keep; the clip is still called,
  // with the frame's own size.
  frame(0.5);
  platform::RecordingGraphicsContext context;
  view->display(context);
  EXPECT_EQ(view->alphaMask(), nullptr);
  const auto& calls = context.calls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "clipToMask 0 0 0.5 22 no mask"), calls.end());
}

}  // namespace
