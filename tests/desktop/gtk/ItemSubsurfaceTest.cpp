#include "platform/desktop/wayland/ItemSubsurface.h"

#include <gtest/gtest.h>

#include <QColor>

#include "platform/graphics/GraphicsContext.h"
#include "tests/desktop/gtk/RecordingSubsurface.h"

namespace platform {
namespace {

using Commit = test::SubsurfaceRecord::Commit;

// Grey, with a black mark a point wide whose left edge sits at markX.
class MarkView : public View {
 public:
  double markX = 0;
  void drawRect(GraphicsContext& context, const Rect&) override {
    context.setFillColor(Color::deviceWhite(0.5, 1));
    context.fillRect(bounds());
    context.setFillColor(Color::black());
    context.fillRect(Rect::make(markX, 0, 1, 22));
  }
};

class ItemSubsurfaceTest : public ::testing::Test {
 protected:
  MarkView view;
  ItemCanvas canvas;
  test::SubsurfaceRecord record;
  ItemSubsurface subsurface{record.maker()};
  // Only told apart, never reached.
  int parentObject = 0;
  wl_surface* parent = reinterpret_cast<wl_surface*>(&parentObject);

  const ItemCanvas& paint(double markX, int width = 20, int ratio = 1) {
    view.markX = markX;
    view.setFrame(Rect::make(0, 0, width, 22));
    canvas.paint(&view, QSize(width, 22), ItemSubsurface::kFormat, QColor(238, 238, 238), 22,
                 ratio);
    return canvas;
  }
  void show(double markX, int width = 20, int ratio = 1) {
    subsurface.show(parent, QPoint(5, 0), paint(markX, width, ratio));
  }
  bool bufferHolds(int buffer) const {
    return record.images.at(buffer) != nullptr && *record.images.at(buffer) == canvas.image();
  }
};

// The compositor reads a buffer from its commit until it lets go: the next step goes to the
// other, and the one let go is written again, so two serve every step.
TEST_F(ItemSubsurfaceTest, TwoBuffersTakeTurnsAndABusyOneIsNeverWritten) {
  show(0);
  ASSERT_EQ(record.commits.size(), 1u);
  EXPECT_EQ(record.commits[0].buffer, 0);
  EXPECT_EQ(record.commits[0].changed, QRect(0, 0, 20, 22)) << "the first commit sends it all";
  EXPECT_EQ(record.positions, std::vector<QPoint>{QPoint(5, 0)});
  const QImage first = *record.images[0];

  show(10);  // buffer 0 still shows
  ASSERT_EQ(record.commits.size(), 2u);
  EXPECT_EQ(record.commits[1].buffer, 1);
  EXPECT_EQ(record.commits[1].changed, QRect(0, 0, 11, 22)) << "the mark's old and new columns";
  EXPECT_EQ(*record.images[0], first) << "a buffer the compositor reads is left alone";
  EXPECT_TRUE(bufferHolds(1));

  for (int step = 2; step < 8; ++step) {
    record.release(step % 2);  // the one shown before last
    show(step);
    ASSERT_EQ(record.commits.size(), std::size_t(step + 1));
    EXPECT_EQ(record.commits.back().buffer, step % 2) << "step " << step;
    EXPECT_TRUE(bufferHolds(step % 2)) << "step " << step;
  }
  EXPECT_EQ(record.made.size(), 2u);

  // Unchanged, nothing is committed.
  record.release(0);
  show(7);
  EXPECT_EQ(record.commits.size(), 8u);
}

// A compositor slow to let go gets a third buffer, and then the steps wait: the one after
// sends all that changed meanwhile.
TEST_F(ItemSubsurfaceTest, WithEveryBufferBusyAStepIsDroppedAndTheNextCatchesUp) {
  show(0);
  show(4);
  show(8);
  EXPECT_EQ(record.made.size(), 3u);
  show(12);
  EXPECT_EQ(record.made.size(), 3u);
  EXPECT_EQ(record.commits.size(), 3u) << "no free buffer: the step is dropped";
  record.release(0);
  show(16);
  ASSERT_EQ(record.commits.size(), 4u);
  EXPECT_EQ(record.commits[3].buffer, 0);
  EXPECT_EQ(record.commits[3].changed, QRect(8, 0, 9, 22)) << "from the mark shown, at 8";
  EXPECT_TRUE(bufferHolds(0));
}

// The buffers hold the item's pixels: a new width or ratio takes new ones, and the scale the
// compositor is told goes with the ratio.
TEST_F(ItemSubsurfaceTest, BuffersAreMadeAgainForANewSizeOrRatio) {
  show(0);
  record.release(0);
  EXPECT_EQ(record.scales, std::vector<int>{1});

  show(0, 30);
  ASSERT_EQ(record.commits.size(), 2u);
  EXPECT_EQ(record.commits[1].pixels, QSize(30, 22));
  EXPECT_EQ(record.commits[1].changed, QRect(0, 0, 30, 22));
  EXPECT_EQ(record.alive(), 1) << "the narrower buffer went";
  record.release(1);

  show(0, 30, 2);
  ASSERT_EQ(record.commits.size(), 3u);
  EXPECT_EQ(record.commits[2].pixels, QSize(60, 44));
  EXPECT_EQ(record.commits[2].changed, QRect(0, 0, 60, 44));
  EXPECT_EQ(record.scales.back(), 2);
  EXPECT_TRUE(bufferHolds(record.commits[2].buffer));
  EXPECT_TRUE(subsurface.fits(parent, QPoint(5, 0), QSize(30, 22), 2));
  EXPECT_FALSE(subsurface.fits(parent, QPoint(5, 0), QSize(30, 22), 1));
  EXPECT_EQ(record.surfaces, 1) << "the subsurface itself is kept";
}

}  // namespace
}  // namespace platform
