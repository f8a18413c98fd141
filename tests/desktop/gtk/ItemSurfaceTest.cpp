#include "platform/desktop/wayland/ItemSurface.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>

#include <QColor>

#include "platform/graphics/GraphicsContext.h"

namespace platform {
namespace {

// Grey all over, with a black mark two points square whose lower-left corner sits at markX: the
// picture shows where the view went, which way up, and what a change of the mark damages.
class MarkView : public View {
 public:
  double markX = 0;
  void drawRect(GraphicsContext& context, const Rect&) override {
    context.setFillColor(Color::deviceWhite(0.5, 1));
    context.fillRect(bounds());
    context.setFillColor(Color::black());
    context.fillRect(Rect::make(markX, 0, 2, 2));
  }
};

// The grey of a pixel in a cairo image surface (premultiplied ARGB, opaque here).
int greyAt(cairo_surface_t* surface, int x, int y) {
  cairo_surface_flush(surface);
  const unsigned char* row =
      cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
  return int(pixel & 0xff);
}

TEST(ItemSurfaceTest, ShowsTheViewAtTheRatioAndReportsOnlyWhatChanged) {
  MarkView view;
  view.setFrame(Rect::make(0, 0, 20, 22));
  ItemSurface surface;
  const QColor background(238, 238, 238);
  ItemCanvas canvas;
  auto paint = [&](int ratio) -> const ItemCanvas& {
    canvas.paint(&view, QSize(20, 22), QImage::Format_ARGB32_Premultiplied, background, 22, ratio);
    return canvas;
  };

  EXPECT_FALSE(surface.fits(QSize(20, 22), 2));
  EXPECT_EQ(surface.update(paint(2)), QRect(0, 0, 20, 22));
  EXPECT_TRUE(surface.fits(QSize(20, 22), 2));
  EXPECT_FALSE(surface.fits(QSize(20, 22), 1));
  // Painted again unchanged: nothing to draw or send.
  EXPECT_TRUE(surface.update(paint(2)).isEmpty());

  // The mark moves from x 0 to x 10: the points it left and the points it took, on its two rows.
  view.markX = 10;
  EXPECT_EQ(surface.update(paint(2)), QRect(0, 20, 12, 2));

  // Drawn into a target at two pixels a point, offset by a point: pixel for pixel, the mark at
  // the bottom, where a view's origin is.
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 44, 44);
  cairo_surface_set_device_scale(target, 2, 2);
  cairo_t* context = cairo_create(target);
  cairo_set_source_rgb(context, 1, 1, 1);
  cairo_paint(context);
  surface.draw(context, QPoint(1, 0));
  cairo_destroy(context);
  EXPECT_EQ(greyAt(target, 0, 43), 255);  // left of the item: untouched
  EXPECT_EQ(greyAt(target, 2, 43), 128);  // the item's lower-left corner: grey now
  EXPECT_EQ(greyAt(target, 22, 43), 0);   // the mark, two points square at x 10
  EXPECT_EQ(greyAt(target, 25, 40), 0);
  EXPECT_EQ(greyAt(target, 26, 43), 128);  // just right of the mark
  EXPECT_EQ(greyAt(target, 22, 39), 128);  // just above it
  EXPECT_EQ(greyAt(target, 41, 0), 128);
  EXPECT_EQ(greyAt(target, 42, 0), 255);  // right of the item
  cairo_surface_destroy(target);
}

}  // namespace
}  // namespace platform
