#include "platform/desktop/wayland/WaylandItemPainter.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/graphics/GraphicsContext.h"
#include "tests/desktop/gtk/RecordingSubsurface.h"

namespace platform {
namespace {

using Strip = WaylandItemPainter::Strip;

// Grey, with a black mark a point wide whose left edge sits at markX; counts its paintings.
class MarkView : public View {
 public:
  double markX = 0;
  int painted = 0;
  void drawRect(GraphicsContext& context, const Rect&) override {
    ++painted;
    context.setFillColor(Color::deviceWhite(0.5, 1));
    context.fillRect(bounds());
    context.setFillColor(Color::black());
    context.fillRect(Rect::make(markX, 0, 1, 22));
  }
};

class WaylandItemPainterTest : public ::testing::Test {
 protected:
  WaylandItemPainterTest() {
    view->setFrame(Rect::make(0, 0, 20, 22));
    item->setView(view);
  }

  // A strip whose item stands at x 100, width points wide; strips are told apart by number.
  Strip strip(const int& key, int scale, int width = 20) {
    return {&key, surface, scale, {{item, QRect(100, 0, width, 22)}}};
  }
  void step(double markX) {
    view->markX = markX;
    painter.beginFrame();
  }

  StatusBar bar;
  std::shared_ptr<MarkView> view = std::make_shared<MarkView>();
  std::shared_ptr<StatusItem> item = bar.statusItemWithLength(StatusItem::kVariableLength);
  test::SubsurfaceRecord record;
  WaylandItemPainter painter{bar, record.maker()};
  int parentObject = 0;  // only told apart, never reached
  wl_surface* surface = reinterpret_cast<wl_surface*>(&parentObject);
  const int first = 1;
  const int second = 2;
  const int third = 3;
};

// Each strip's item buffers are at the strip's own scale, of device pixels, and told it; the
// picture is painted once a frame for all strips at one scale.
TEST_F(WaylandItemPainterTest, EachStripsBuffersAreAtItsScaleFromOnePicturePerScale) {
  step(0);
  const std::vector<const StatusItem*> pending{item.get()};
  EXPECT_TRUE(painter.paint(strip(first, 1), pending).empty()) << "nothing for GTK to draw";
  painter.paint(strip(second, 2), pending);
  painter.paint(strip(third, 1), pending);
  EXPECT_EQ(view->painted, 2) << "once at each ratio";
  ASSERT_EQ(record.commits.size(), 3u);
  EXPECT_EQ(record.commits[0].pixels, QSize(20, 22));
  EXPECT_EQ(record.commits[1].pixels, QSize(40, 44));
  EXPECT_EQ(record.commits[1].changed, QRect(0, 0, 40, 44));
  EXPECT_EQ(record.commits[2].pixels, QSize(20, 22));
  EXPECT_EQ(record.scales, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(record.positions,
            (std::vector<QPoint>{QPoint(100, 0), QPoint(100, 0), QPoint(100, 0)}));

  // GTK tells no scale before the strip is realised: one pixel a point.
  EXPECT_EQ(WaylandItemPainter::ratioOf(0), 1);
  EXPECT_EQ(WaylandItemPainter::ratioOf(3), 3);
}

// A wider item keeps its subsurface and takes buffers of its new width; an item that lost its
// place loses its subsurface; a strip that goes takes its subsurfaces with it.
TEST_F(WaylandItemPainterTest, ANewWidthTakesNewBuffersOnTheSameSubsurface) {
  step(0);
  painter.paint(strip(first, 1), {item.get()});
  record.release(0);

  view->setFrame(Rect::make(0, 0, 30, 22));
  painter.itemsChanged();
  painter.stripItemsChanged(&first, strip(first, 1, 30).slots);
  step(0);
  painter.paint(strip(first, 1, 30), {item.get()});
  ASSERT_EQ(record.commits.size(), 2u);
  EXPECT_EQ(record.commits[1].pixels, QSize(30, 22));
  EXPECT_EQ(record.commits[1].changed, QRect(0, 0, 30, 22));
  EXPECT_EQ(record.surfaces, 1);

  painter.stripItemsChanged(&first, {{item, QRect(100, 0, 0, 22)}});
  EXPECT_EQ(record.surfacesGone, 1) << "no place, no subsurface";
  painter.paint(strip(second, 1, 30), {item.get()});
  painter.stripGone(&second);
  EXPECT_EQ(record.surfacesGone, 2);
}

// The grey of a pixel in a cairo image surface (premultiplied ARGB, opaque here).
int greyAt(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  return int(reinterpret_cast<const std::uint32_t*>(row)[x] & 0xff);
}

// Without subsurfaces (or before the strip has a surface) GTK draws the items: a step gives
// back only the columns that changed, in the strip's points, and the drawing shows the picture.
TEST_F(WaylandItemPainterTest, WhereGtkDrawsAStepGivesBackOnlyWhatChanged) {
  WaylandItemPainter drawn(bar, ItemSubsurface::MakeSurface());
  EXPECT_FALSE(drawn.onSubsurfaces());
  Strip shown = strip(first, 2);
  shown.surface = nullptr;
  drawn.beginFrame();
  EXPECT_EQ(drawn.paint(shown, {item.get()}), std::vector<QRect>{QRect(100, 0, 20, 22)});
  view->markX = 10;
  drawn.beginFrame();
  EXPECT_EQ(drawn.paint(shown, {item.get()}), std::vector<QRect>{QRect(100, 0, 11, 22)})
      << "the mark's old column and its new";

  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 300, 44);
  cairo_surface_set_device_scale(target, 2, 2);
  cairo_t* context = cairo_create(target);
  drawn.draw(shown, context, QRect(0, 0, 300, 22));
  cairo_destroy(context);
  EXPECT_EQ(greyAt(target, 200, 0), 128);
  EXPECT_EQ(greyAt(target, 221, 43), 0) << "the mark, at 10 points into the item";
  EXPECT_EQ(greyAt(target, 222, 43), 128);
  EXPECT_EQ(record.commits.size(), 0u);
  cairo_surface_destroy(target);
}

}  // namespace
}  // namespace platform
