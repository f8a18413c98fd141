/*
 * Draws the same commands twice through PainterGraphicsContext, once with a shortcut and once
 * without it, and demands equal pixels. Both pictures come from the same run, so no stored
 * reference image is needed and the installed fonts cannot upset the result. One group compares
 * Reuse::Kept with Reuse::None over four frames, another a background handed to the context with
 * one filled before it. The last lends a KeptFill to every frame's context and lets both pictures
 * carry their old pixels along.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GreyBitmapContext.h"
#include "platform/graphics/KeptFill.h"
#include "platform/graphics/PainterGraphicsContext.h"

namespace {

using platform::PainterGraphicsContext;
using Script = std::function<void(platform::GraphicsContext&, int frame)>;

// Drawing with the mask's layer and the texts' rasters kept between frames must leave exactly
// the pixels that working each frame out afresh leaves, on the paths that give up the shortcuts
// as well as on those that take them.
class KeptContext : public ::testing::Test {
 protected:
  // Makes a grey image 22 high that is white between two black margins, so a clip lets drawing
  // through in the middle only. Margins may be fractional: a left of 4.5 reaches over columns 0 to
  // 3 and half of column 4, which gives that column a level in between. The width is cut to a
  // whole number for the bitmap.
  static std::shared_ptr<const platform::GreyImage> mask(double width, double left, double right) {
    auto bitmap = platform::GreyBitmapContext::create(std::size_t(width), 22);
    bitmap->setGrayFillColor(1, 1);
    bitmap->fillRect(platform::Rect::make(0, 0, width, 22));
    bitmap->setGrayFillColor(0, 1);
    bitmap->fillRect(platform::Rect::make(0, 0, left, 22));
    bitmap->fillRect(platform::Rect::make(width - right, 0, right, 22));
    return bitmap->createImage();
  }

  // Black text in the menu font; an alpha below 1 makes the ink translucent, so that whatever lies
  // under a glyph counts towards the result.
  static platform::AttributedString text(const std::string& string, double size = 12,
                                         double alpha = 1) {
    return platform::AttributedString(
        string, platform::TextAttributes{platform::Font::menuFontOfSize(size),
                                         platform::Color::deviceWhite(0, alpha)});
  }

  // Paints frames of the script both ways into pictures alike, set up by prepare; returns where
  // the first frame that differs differs.
  static std::string firstDifference(QSize size, double ratio, const Script& script,
                                     const std::function<void(QPainter&)>& prepare = {},
                                     QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    // One picture serves all four frames of the kept side, while the fresh side gets a new one
    // each time.
    QImage kept(size, format);
    kept.setDevicePixelRatio(ratio);
    for (int frame = 0; frame < 4; ++frame) {
      const auto paint = [&](QImage& image, PainterGraphicsContext::Reuse reuse) {
        // Wipes the frame before, so a difference can only come from what the context reused and
        // not from old pixels.
        image.fill(Qt::gray);
        QPainter painter(&image);
        if (prepare) prepare(painter);
        // A context is made anew for each frame, so anything carried from one frame to the next
        // has to live outside it. Declared after the painter, it is also destroyed before it.
        PainterGraphicsContext context(painter, 22, reuse);
        script(context, frame);
      };
      QImage fresh(size, format);
      fresh.setDevicePixelRatio(ratio);
      paint(kept, PainterGraphicsContext::Reuse::Kept);
      paint(fresh, PainterGraphicsContext::Reuse::None);
      // Walks device pixels, not points: a picture of 260 by 44 at ratio 2 is compared in all its
      // 260 columns. The search stops at the first difference in row order.
      for (int y = 0; y < kept.height(); ++y) {
        for (int x = 0; x < kept.width(); ++x) {
          if (kept.pixel(x, y) != fresh.pixel(x, y)) {
            return "frame " + std::to_string(frame) + ", pixel " + std::to_string(x) + "," +
                   std::to_string(y);
          }
        }
      }
    }
    // Empty means that all four frames matched; the tests compare with "" so that a failure prints
    // the place.
    return "";
  }
};

// Two ways of using a clip: one nested in another, and one with a fill between two texts.
TEST_F(KeptContext, ClipsWithinClipsAndFillsUnderAClip) {
  const auto outer = mask(200, 5, 5);
  const auto inner = mask(120, 30, 10);
  const auto row = text("Nested clips cut this row twice over, at both ends");
  const platform::Rect whole = platform::Rect::make(0, 0, 200, 22);
  // Only what the inner clip lets through reaches the outer layer.
  EXPECT_EQ(firstDifference(QSize(200, 22), 1,
                            [&](platform::GraphicsContext& c, int frame) {
                              c.saveGraphicsState();
                              c.clipToMask(whole, outer.get());
                              c.saveGraphicsState();
                              // The inner mask is open from 30 to 110 of its own width and is
                              // placed at 40, so the row shows only between 70 and 150. The row
                              // starts at 40 or further left, which leaves its beginning cut off
                              // by the inner clip.
                              c.clipToMask(platform::Rect::make(40, 0, 120, 22), inner.get());
                              row.drawAtPoint({40.0 - frame, 5}, c);
                              // One restore for each save: the first ends the inner clip, the
                              // second the outer one.
                              c.restoreGraphicsState();
                              c.restoreGraphicsState();
                            }),
            "");
  EXPECT_EQ(firstDifference(QSize(200, 22), 1,
                            [&](platform::GraphicsContext& c, int frame) {
                              c.saveGraphicsState();
                              c.clipToMask(whole, outer.get());
                              // Starts at 0, -3, -6 and -9, so from the second frame on the row
                              // begins outside the picture.
                              row.drawAtPoint({-3.0 * frame, 4}, c);
                              // Half-transparent white over the text just drawn, with more text on
                              // top. The result depends on the order, so text, fill and text must
                              // reach the clipped layer in just this sequence.
                              c.setFillColor(platform::Color::deviceWhite(1, 0.5));
                              c.fillRect(platform::Rect::make(frame, 3, 60, 9));
                              row.drawAtPoint({100.0 + frame, 2}, c);
                              c.restoreGraphicsState();
                            }),
            "");
}

// Translucent ink, shadows and part-covered mask columns all blend, so drawing something twice, or
// in another order, would change the pixels.
TEST_F(KeptContext, TextsThatMeetAndMasksOfPartLevels) {
  const auto whole = mask(200, 18, 5);
  const auto part = mask(150, 4.5, 7.25);  // a column half open at each end
  const auto upper = text("Typography, quietly: jiggly gypsy yaks", 9);
  const auto lower = text("\u00C9COLE \u00C5NGSTR\u00D6M \u00C7A \u00CE\u00CF", 9, 0.6);
  for (const auto& clipped : {std::pair{whole, 200.0}, std::pair{part, 150.0}}) {
    // Named, not bound: clang 14 cannot capture structured bindings in a lambda.
    const auto& clip = clipped.first;
    // The mask is placed at its own width, so that each of its columns falls on one point and is
    // not stretched.
    const double width = clipped.second;
    EXPECT_EQ(firstDifference(QSize(200, 22), 1,
                              [&](platform::GraphicsContext& c, int frame) {
                                c.saveGraphicsState();
                                platform::Shadow shadow;
                                shadow.shadowColor = platform::Color::deviceWhite(1, 0.25);
                                shadow.shadowOffset = platform::Size{0, -1};
                                c.setShadow(shadow);
                                c.clipToMask(platform::Rect::make(0, 0, width, 22), clip.get());
                                // The second copy lands on the first one's ink.
                                upper.drawAtPoint({10.0 - frame, 11}, c);
                                // Half a point to the side, so at ratio 1 one of the two copies
                                // stands between whole pixels.
                                upper.drawAtPoint({10.5 - frame, 10}, c);
                                // Moves right while the upper row moves left, so the letters of
                                // the two rows meet at other places in each frame.
                                lower.drawAtPoint({2.0 + frame, 1}, c);
                                c.restoreGraphicsState();
                              }),
              "")
        << "mask " << width << " wide";
  }
}

// What is kept must suit the painter's scale and the picture's pixel ratio, not only its size in
// points.
TEST_F(KeptContext, PaintersThatScaleOrHaveMorePixelsAPoint) {
  const auto clip = mask(100, 5, 5);
  const auto row = text("Scaled and sharper rows");
  const Script script = [&](platform::GraphicsContext& c, int frame) {
    c.saveGraphicsState();
    c.clipToMask(platform::Rect::make(0, 0, 100, 22), clip.get());
    row.drawAtPoint({7.0 - frame, 4}, c);
    // A second copy follows 20 points after the end of the first, as in a row that scrolls round.
    row.drawAtPoint({7.0 - frame + row.size().width + 20, 4}, c);
    c.restoreGraphicsState();
  };
  EXPECT_EQ(firstDifference(QSize(250, 44), 1, script,
                            [](QPainter& painter) {
                              // The shift comes before the scale and so is 13 pixels, not 26: the
                              // clip's 100 points cover pixels 13 to 213.
                              painter.translate(13, 0);
                              painter.scale(2, 2);
                            }),
            "");
  // Here the doubling comes from the picture: 260 pixels are 130 points, and the shift of 7 points
  // is 14 pixels.
  EXPECT_EQ(firstDifference(QSize(260, 44), 2, script,
                            [](QPainter& painter) { painter.translate(7, 0); }),
            "");
}

// Text over a fill that is opaque but changes its width from frame to frame, with a shadowed bar
// between the fill and the rows.
TEST_F(KeptContext, RowsOverAnOpaqueFill) {
  const auto clip = mask(200, 18, 5);
  const auto upper = text("Rows over a fill", 9);
  const auto lower = text("Jiggly gypsy yaks", 9);
  const auto foot = text("L");
  const auto arm = text("T");
  const Script script = [&](platform::GraphicsContext& c, int frame) {
    // A fill with a part-covered edge, or one the rows run out of.
    c.setFillColor(platform::Color{0.93, 0.93, 0.93, 1});
    // Frames 0 and 2 fill 200.5 points, frames 1 and 3 only 120. The letters from 175 on then
    // stand on the fill in one frame and on the bare picture in the next.
    c.fillRect(platform::Rect::make(0, 0, frame % 2 == 0 ? 200.5 : 120, 22));
    c.saveGraphicsState();
    platform::Shadow shadow;
    shadow.shadowColor = platform::Color::deviceWhite(1, 0.25);
    shadow.shadowOffset = platform::Size{0, -1};
    c.setShadow(shadow);
    // A bar on the fill, under a row.
    c.setFillColor(platform::Color::black());
    // Drawn after the shadow is set but before the clip, so it casts a shadow and the mask does
    // not cut it.
    c.fillRect(platform::Rect::make(40, 7, 3, 9));
    c.clipToMask(platform::Rect::make(0, 0, 200, 22), clip.get());
    // Starts at 25, 18, 11 and 4. The mask opens at 18, so the last two frames lose the beginning
    // of the row.
    upper.drawAtPoint({25.0 - 7 * frame, 11}, c);
    lower.drawAtPoint({90.5 - frame, 1}, c);
    // Glyphs whose boxes overlap where their ink does not.
    foot.drawAtPoint({175, 4}, c);
    // Set 2 points closer than the width of the first letter, which makes the boxes overlap.
    arm.drawAtPoint({175 + foot.size().width - 2, 4}, c);
    c.restoreGraphicsState();
  };
  // One format has an alpha channel and the other has none; both are run at both ratios.
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    for (const int ratio : {1, 2}) {
      // The size grows with the ratio, so the script always has 200 by 22 points to draw on.
      EXPECT_EQ(firstDifference(QSize(200, 22) * ratio, ratio, script, {}, format), "")
          << "format " << format << ", ratio " << ratio;
    }
  }
}

}  // namespace

namespace {

// A background given to the context leaves the same pixels as one filled before it, whatever is
// drawn first; in a picture still holding an older frame, so that a background never drawn shows.
TEST(HeldBackground, LeavesThePixelsOfABackgroundFilledFirst) {
  using platform::Color;
  using platform::Rect;
  const platform::AttributedString row(
      "Held back", platform::TextAttributes{platform::Font::menuFontOfSize(12), Color::black()});
  // A mask that is open everywhere. It takes nothing away, yet sends the fill through the clipping
  // path.
  const auto mask = [] {
    auto bitmap = platform::GreyBitmapContext::create(120, 22);
    bitmap->setGrayFillColor(1, 1);
    bitmap->fillRect(Rect::make(0, 0, 120, 22));
    return bitmap->createImage();
  }();
  // Every case draws on the same background but begins differently. Where text, a part fill or
  // nothing follows, light grey must remain around it, and the red of the older frame must not.
  const struct {
    const char* name;
    Script draw;
  } cases[] = {
      {"an opaque fill over all, then text",
       [&](platform::GraphicsContext& c, int) {
         c.setFillColor(Color::deviceWhite(0.8, 1));
         c.fillRect(Rect::make(0, 0, 120, 22));
         row.drawAtPoint({4, 4}, c);
       }},
      {"text only",
       [&](platform::GraphicsContext& c, int) {
         row.drawAtPoint({4, 4}, c);
       }},
      {"nothing", [](platform::GraphicsContext&, int) {}},
      {"a fill over part",
       [](platform::GraphicsContext& c, int) {
         // Covers only the left half; the right half has to show the background.
         c.setFillColor(Color::deviceWhite(0.2, 1));
         c.fillRect(Rect::make(0, 0, 60, 22));
       }},
      {"a translucent fill over all",
       [](platform::GraphicsContext& c, int) {
         // Half-transparent, so the background shows through everywhere: dark grey 51 over light
         // grey 192 gives about 121 in each channel, while over the old red it would give about
         // 153, 25 and 25.
         c.setFillColor(Color::deviceWhite(0.2, 0.5));
         c.fillRect(Rect::make(0, 0, 120, 22));
       }},
      {"a shadowed fill over all",
       [](platform::GraphicsContext& c, int) {
         c.setShadow(platform::Shadow{Color::deviceWhite(0, 0.5), {1, -1}, 0});
         c.setFillColor(Color::deviceWhite(0.8, 1));
         c.fillRect(Rect::make(0, 0, 120, 22));
       }},
      {"a fill over all under a clip",
       [&](platform::GraphicsContext& c, int) {
         c.saveGraphicsState();
         c.clipToMask(Rect::make(0, 0, 120, 22), mask.get());
         c.setFillColor(Color::deviceWhite(0.8, 1));
         c.fillRect(Rect::make(0, 0, 120, 22));
         c.restoreGraphicsState();
       }},
  };
  for (const double ratio : {1.0, 2.0}) {
    for (const auto& c : cases) {
      const auto paint = [&](bool held) {
        QImage image(QSize(120, 22) * ratio, QImage::Format_RGB32);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::red);  // an older frame
        QPainter painter(&image);
        // The reference: an ordinary fill, finished before the context exists.
        if (!held) painter.fillRect(QRectF(0, 0, 120, 22), Qt::lightGray);
        {
          // The block ends the context while the painter is still open. In the case that draws
          // nothing, no command follows the background, so it has to be in the picture by the time
          // the context is gone.
          PainterGraphicsContext context(painter, 22);
          if (held) context.fillBackground(QRectF(0, 0, 120, 22), QColor(Qt::lightGray));
          c.draw(context, 0);
        }
        // Locals are destroyed only after the return value is made, so without this the painter
        // would still be open on the image being returned.
        painter.end();
        return image;
      };
      EXPECT_EQ(paint(true), paint(false)) << c.name << " at ratio " << ratio;
    }
  }
}

}  // namespace

namespace {

// A picture kept from frame to frame with its fill remembered must show, after every frame,
// exactly what the same picture drawn without that memory shows: wherever an older frame drew,
// and whether the frame draws the same fill, another one, or none at all.
TEST(KeptFillAcrossFrames, LeavesWhatAFreshPictureShows) {
  using platform::Color;
  using platform::Rect;
  const auto text = [](const std::string& string) {
    return platform::AttributedString(
        string, platform::TextAttributes{platform::Font::menuFontOfSize(12), Color::black()});
  };
  const auto long_row = text("A long row that scrolls along, jiggly gypsy yaks");
  const auto short_row = text("Short");
  // Open from 5 to 155; the closed 5 points at each end show the bare fill in every clipped frame.
  const auto mask = [] {
    auto bitmap = platform::GreyBitmapContext::create(160, 22);
    bitmap->setGrayFillColor(1, 1);
    bitmap->fillRect(Rect::make(0, 0, 160, 22));
    bitmap->setGrayFillColor(0, 1);
    bitmap->fillRect(Rect::make(0, 0, 5, 22));
    bitmap->fillRect(Rect::make(155, 0, 5, 22));
    return bitmap->createImage();
  }();
  const Color grey{0.93, 0.93, 0.93, 1};
  const Color blue{0.2, 0.4, 0.9, 1};
  platform::Shadow shadow;
  shadow.shadowColor = Color::deviceWhite(1, 0.25);
  shadow.shadowOffset = platform::Size{0, -1};
  // What each frame draws; frames follow one another in the kept picture.
  const struct {
    const char* name;
    Color fill;
    // Adds a black bar near the left edge, under the row.
    bool pause;
    // Null draws no row, so the fill alone has to remove what the frame before left.
    const platform::AttributedString* row;
    // Start of the first copy; the second starts one row width and 20 points later, so a far
    // negative start brings the second one into view.
    double x;
    bool clipped;
  } frames[] = {
      {"first", grey, false, &long_row, 10, true},
      {"scrolled", grey, false, &long_row, 9, true},
      {"scrolled with a second copy", grey, false, &long_row, -200, true},
      {"no row after rows across all of it", grey, false, nullptr, 0, true},
      {"rows again", grey, false, &long_row, -202, true},
      {"paused", grey, true, &long_row, -201, true},
      {"a narrower row", grey, false, &short_row, 120, true},
      {"highlighted", blue, false, &short_row, 120, true},
      {"back", grey, false, &long_row, 8, true},
      {"no row", grey, false, nullptr, 0, true},
      {"a row without a clip", grey, false, &long_row, 7, false},
      {"after it", grey, false, &long_row, 6, true},
  };
  // Paints one frame in a fixed order: the fill without shadow or clip, then the bar with a
  // shadow, then the clip and the rows. The fill covers 0 to 160 and nothing beyond.
  const auto draw = [&](platform::GraphicsContext& c, const auto& frame) {
    c.setFillColor(frame.fill);
    c.fillRect(Rect::make(0, 0, 160, 22));
    c.saveGraphicsState();
    c.setShadow(shadow);
    if (frame.pause) {
      c.setFillColor(Color::black());
      c.fillRect(Rect::make(5, 7, 3, 9));
    }
    if (frame.clipped) c.clipToMask(Rect::make(0, 0, 160, 22), mask.get());
    if (frame.row != nullptr) {
      frame.row->drawAtPoint({frame.x, 4}, c);
      frame.row->drawAtPoint({frame.x + frame.row->size().width + 20, 4}, c);
    }
    c.restoreGraphicsState();
  };
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    for (const int ratio : {1, 2}) {
      // Two formats, two ratios and both values of this flag make eight runs, each through all
      // twelve frames with new pictures.
      for (const bool writtenBetween : {false, true}) {
        // The view stands 7 points into the picture, which the unclipped row reaches past.
        QImage kept(QSize(170, 22) * ratio, format);
        kept.setDevicePixelRatio(ratio);
        kept.fill(Qt::red);
        // Both pictures start from the same red pixels, so the margins outside the view can be
        // compared too.
        QImage plain = kept.copy();
        // Lent by pointer to one context after another, so it must outlive each of them and belong
        // to this one picture.
        platform::KeptFill keptFill;
        // As the panel keeps them: one painter open on each picture for all frames.
        QPainter keptPainter(&kept);
        QPainter plainPainter(&plain);
        // Done once, since the painters stay open. The view covers points 7 to 167 of 170, and ink
        // that lands in the margins is not covered by later fills: it must stay in both pictures
        // alike.
        for (QPainter* painter : {&keptPainter, &plainPainter}) painter->translate(7, 0);
        int index = 0;
        for (const auto& frame : frames) {
          {
            PainterGraphicsContext context(keptPainter, 22, PainterGraphicsContext::Reuse::Kept,
                                           &keptFill);
            draw(context, frame);
          }
          {
            // Gets no KeptFill and reuses nothing, so every fill is really painted. This picture
            // is not wiped between frames either.
            PainterGraphicsContext context(plainPainter, 22, PainterGraphicsContext::Reuse::None);
            draw(context, frame);
          }
          // Stops at the first mismatch, because later frames build on these pixels and would fail
          // as well.
          ASSERT_EQ(kept, plain) << "frame " << index << " (" << frame.name << "), format "
                                 << format << ", ratio " << ratio
                                 << (writtenBetween ? ", written between frames" : "");
          // Someone else's write through the images' own pixels, where the fill shows.
          if (writtenBetween) {
            // The pixel lies 9 points in, which is 2 points into the view and left of the mask's
            // opening, so no clipped row covers it. The next fill paints over the red in the plain
            // picture; a remembered fill that was taken to be still intact would leave it in the
            // kept one.
            for (QImage* picture : {&kept, &plain})
              reinterpret_cast<QRgb*>(picture->scanLine(1))[9 * ratio] = qRgb(255, 0, 0);
          }
          ++index;
        }
      }
    }
  }
}

}  // namespace
