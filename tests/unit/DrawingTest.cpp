#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <array>
#include <cmath>

#include "StatusViewFixture.h"
#include "platform/graphics/PainterGraphicsContext.h"
#include "platform/interface/StatusBarAppearance.h"
#include "tests/doubles/RecordingGraphicsContext.h"

namespace {

class Drawing : public StatusViewFixture {
 protected:
  std::vector<std::string> draw() {
    platform::RecordingGraphicsContext context;
    view->display(context);
    return context.calls();
  }

  // The calls that place text, in order.
  std::vector<std::string> textCalls() {
    std::vector<std::string> calls;
    for (const auto& call : draw()) {
      if (call.rfind("drawText", 0) == 0) calls.push_back(call);
    }
    return calls;
  }

  LyrabarStatusView::Row row(const std::string& text, std::int64_t flags = 0) {
    return std::make_shared<const platform::AttributedString>(
        AttributedStringAdditions::menuBarAttributedString(text, flags));
  }

  // Streams the numbers in the default format, so a whole value such as 18 prints as "18" without
  // decimals. The tests compare whole strings, so a position off by one point fails just as wrong
  // text does.
  static std::string at(double x, double y, const std::string& text) {
    std::ostringstream out;
    out << "drawText " << x << " " << y << " " << text;
    return out.str();
  }

  // The y a row of this height gets when drawn alone.
  static double centred(const LyrabarStatusView::Row& r) {
    // The view is 22 points high. A row 17 high leaves 5, half of that is 2.5, rounded up to 3,
    // and one more point gives 4.
    return std::ceil((22 - r->size().height) * 0.5) + 1;
  }
};

// The order matters: the shadow must be set before the bars to fall under them, and the bars must
// come before the mask, which is black over the left 18 columns while paused and would hide them.
// The text starts at 18, five points past the second bar's right edge at 13.
TEST_F(Drawing, PaintsBackgroundThenShadowPauseSymbolClipAndRowsInOrder) {
  view->setMaxWidth(0);
  view->updateTrackInfo(track("Title", "Artist", std::nullopt, "Paused"));
  const double w = width();
  const auto calls = draw();
  std::ostringstream size;
  size << w << " 22";
  const std::vector<std::string> expected = {
      "save",
      "fillColor 0.93 0.93 0.93 1",
      "fillRect 0 0 " + size.str(),
      "restore",
      "save",
      "smoothFonts off",
      "shadow 1 1 1 0.25 offset 0 -1 blur 0",
      "fillColor 0 0 0 1",
      "fillRect 5 7 3 9",
      "fillRect 10 7 3 9",
      "clipToMask 0 0 " + size.str() + " mask " + std::to_string(int(w)) + "x22",
      at(18, centred(view->topRow()), "Title  Artist"),
      "restore"};
  EXPECT_EQ(calls, expected);
}

TEST_F(Drawing, HighlightedUsesTheSelectedBackgroundNoShadowAndWhiteBars) {
  // A stopped player shows the pause bars too, which is why white bars can be expected below.
  view->updateTrackInfo(track("Title", std::nullopt, std::nullopt, "Stopped"));
  view->setHighlighted(true);
  const auto calls = draw();
  EXPECT_EQ(calls[1], "fillColor 0.2 0.42 0.86 1");
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& c) { return c.rfind("shadow", 0) == 0; }),
            0);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "fillColor 1 1 1 1"), calls.end());
}

TEST_F(Drawing, TwoNonEmptyRowsStackOtherwiseEachRowIsCentred) {
  view->setShowArtistShowAlbumViewStyle(true, false, ViewStyleTwoLine);
  view->setMaxWidth(0);
  view->updateTrackInfo(track("A Longer Title", "Artist"));
  const double w = width();
  const double topWidth = view->topRow()->size().width;
  const double bottomWidth = view->bottomRow()->size().width;
  ASSERT_GT(topWidth, bottomWidth);
  // The wider row rests at the left edge, the other against the right edge.
  EXPECT_EQ(textCalls(),
            (std::vector<std::string>{at(5, 11, "A Longer Title"),
                                      at(std::floor(w - 5 - bottomWidth), 1, "Artist")}));

  // An empty lower row counts as none: the title alone, centred.
  view->setShowArtist(false);
  EXPECT_EQ(textCalls(),
            (std::vector<std::string>{at(5, centred(view->topRow()), "A Longer Title")}));

  // A lower row alone (only the row setters make this) is centred too.
  view->setTopRow(row(""));
  view->setBottomRow(row("Below", MenuBarTextSmall));
  // The x still uses the w measured at the start, so this also relies on the view's width staying
  // the same through the calls above.
  EXPECT_EQ(textCalls(),
            (std::vector<std::string>{at(std::floor(w - 5 - view->bottomRow()->size().width),
                                         centred(view->bottomRow()), "Below")}));
}

TEST_F(Drawing, RowPlacementAtRestAndScrolled) {
  view->setFrame(platform::Rect::make(0, 0, 200, 22));
  const auto shortRow = row("Fits");
  const auto longRow = row(longTitle);
  const double shortWidth = shortRow->size().width;
  const double longWidth = longRow->size().width;
  ASSERT_GT(longWidth, 200);
  const double y = centred(shortRow);

  struct Case {
    LyrabarStatusView::Row row;
    double leftEdge;
    double offset;
    std::vector<double> xs;
  };
  // The right edge for text is 200 - 5 = 195. A short row 24 wide rests at 195 - 24 = 171; at
  // offset 0.5 it starts at 170.5, cut down to 170, with the copy at 170 + 24 + 20 = 214. For the
  // long row, 18 - 30.5 = -12.5 becomes -13: rounding goes left, not towards zero.
  const std::vector<Case> cases = {
      // A row that fits rests against the right edge, however negative its offset.
      {shortRow, 5, -90, {std::floor(195 - shortWidth)}},
      {shortRow, 5, 0, {std::floor(195 - shortWidth)}},
      // Half a point moves it to the next whole point left and brings the copy.
      {shortRow,
       5,
       0.5,
       {std::floor(195 - shortWidth - 0.5), std::floor(195 - shortWidth - 0.5) + shortWidth + 20}},
      // A row that does not fit starts at the left edge.
      {longRow, 18, -1, {18}},
      {longRow, 18, 30.5, {-13, -13 + longWidth + 20}},
      {longRow, 18, 200.5, {-183, -183 + longWidth + 20}},
  };
  for (const auto& c : cases) {
    platform::RecordingGraphicsContext context;
    // A y of -1 asks for the centred position; the calls after this loop pass 7, which is used as
    // it stands.
    view->drawTextRow(context, c.row, c.leftEdge, -1, c.offset);
    std::vector<std::string> expected;
    for (double x : c.xs) expected.push_back(at(x, y, c.row->string()));
    EXPECT_EQ(context.calls(), expected) << "offset " << c.offset;
  }

  platform::RecordingGraphicsContext context;
  view->drawTextRow(context, shortRow, 5, 7, 0);
  view->drawTextRow(context, nullptr, 5, 7, 0);
  view->drawTextRow(context, row(""), 5, 7, 0);
  EXPECT_EQ(context.calls(), std::vector<std::string>{at(std::floor(195 - shortWidth), 7, "Fits")});
}

TEST_F(Drawing, WhilePausedARowTooWideStartsPastThePauseSymbol) {
  showScrollingTitle(200);
  view->updateTrackInfo(track(longTitle, "Artist", "Album", "Paused"));
  ASSERT_TRUE(view->scrollsTopRow());
  const std::string text = view->topRow()->string();
  const double y = centred(view->topRow());
  // At rest, and moved on by 30 points with its copy behind.
  EXPECT_EQ(textCalls(), std::vector<std::string>{at(18, y, text)});
  // The first 3 seconds are spent at rest and the fourth moves the row 30 points: 18 - 30 = -12,
  // with the copy a row width and a gap of 20 further right.
  clock.advance(4.0, runLoop);
  ASSERT_EQ(view->topRowScrollOffset(), 30);
  EXPECT_EQ(textCalls(),
            (std::vector<std::string>{at(-12, y, text),
                                      at(-12 + view->topRow()->size().width + 20, y, text)}));
}

TEST_F(Drawing, TheSharedShadowIsOneWhiteQuarterOpacityCopyOnePointDown) {
  const platform::Shadow& shadow = LyrabarStatusView::menuBarShadow();
  EXPECT_EQ(&shadow, &LyrabarStatusView::menuBarShadow());
  EXPECT_EQ(shadow.shadowColor, platform::Color::deviceWhite(1, 0.25));
  EXPECT_EQ(shadow.shadowOffset, (platform::Size{0, -1}));
  EXPECT_EQ(shadow.shadowBlurRadius, 0);
}

// Real pixels from Qt's raster engine.
class DrawingPixels : public Drawing {
 protected:
  QImage paint() {
    QImage image(int(std::ceil(width())), 22, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta);  // anything left unpainted shows
    QPainter painter(&image);
    platform::PainterGraphicsContext context(painter, 22);
    view->display(context);
    return image;
  }
  // Qt counts rows from the top; the view counts y from the bottom.
  static QColor pixel(const QImage& image, int x, int viewY) {
    return image.pixelColor(x, 21 - viewY);
  }
  static QRgb rgb(double r, double g, double b) {
    return QColor::fromRgbF(float(r), float(g), float(b)).rgb();
  }
  static bool isBackground(QColor c) { return c.rgb() == rgb(0.93, 0.93, 0.93); }
};

// The bars cover x 5 to 7 and 10 to 12, y 7 to 15. The shadow is the same shape one point lower,
// so only its row 6 shows; rows 5 and 16 must stay background. These columns lie where the edge
// mask is black, so seeing the bars at all proves they are drawn before the clip.
TEST_F(DrawingPixels, PauseBarsAreBlackWithAWhiteShadowBelowAndUnclipped) {
  view->setMaxWidth(0);
  view->updateTrackInfo(track("Title", std::nullopt, std::nullopt, "Paused"));
  const QImage image = paint();
  for (int y = 7; y <= 15; ++y) {
    for (int x : {5, 7, 10, 12})
      EXPECT_EQ(pixel(image, x, y).rgb(), QColor(Qt::black).rgb()) << x << "," << y;
    for (int x : {4, 8, 9, 13}) EXPECT_TRUE(isBackground(pixel(image, x, y))) << x << "," << y;
  }
  // One point below each bar: white at a quarter over the bar's background.
  const QColor shadow = pixel(image, 6, 6);
  // A quarter of white over 0.93 gives 0.25 + 0.75 * 0.93 = 0.9475, only slightly lighter, so the
  // check asks for brighter and not for an exact byte.
  EXPECT_GT(shadow.red(), QColor::fromRgbF(0.93f, 0.93f, 0.93f).red());
  EXPECT_TRUE(isBackground(pixel(image, 6, 5)));
  EXPECT_TRUE(isBackground(pixel(image, 6, 16)));
}

TEST_F(DrawingPixels, HighlightedBarsAreWhiteOnTheSelectedBackgroundWithoutShadow) {
  view->setMaxWidth(0);
  view->updateTrackInfo(track("Title", std::nullopt, std::nullopt, "Paused"));
  view->setHighlighted(true);
  const QImage image = paint();
  const QRgb highlight = rgb(0.20, 0.42, 0.86);
  EXPECT_EQ(pixel(image, 6, 10).rgb(), QColor(Qt::white).rgb());
  EXPECT_EQ(pixel(image, 6, 6).rgb(), highlight);
  EXPECT_EQ(pixel(image, 0, 0).rgb(), highlight);
  EXPECT_EQ(pixel(image, 9, 10).rgb(), highlight);
}

TEST_F(DrawingPixels, TheAlbumIsDrawnAtSixTenthsInEveryChannelHighlightedOrNotInBothSchemes) {
  view->setMaxWidth(0);
  view->setShowAlbum(true);
  view->updateTrackInfo(track("Title", "Artist", "Album"));
  // The row fits its view exactly, so it rests at x 5: title, two spaces, artist, two spaces,
  // album.
  const double artistStart = 5 + widthOf("Title", MenuBarTextBold) + widthOf("  ", 0);
  const double artistEnd = artistStart + widthOf("Artist", 0);
  const double albumEnd = 5 + view->topRow()->size().width;
  const double albumStart = albumEnd - widthOf("Album", MenuBarTextDimmed);
  ASSERT_LT(artistEnd, albumStart);

  for (const bool dark : {false, true}) {
    const platform::StatusBarAppearance look = platform::StatusBarAppearance::forScheme(dark);
    bar.setAppearance(look);
    for (bool highlighted : {false, true}) {
      view->setHighlighted(highlighted);
      const QImage image = paint();
      const platform::Color& background = highlighted ? look.highlight : look.background;
      const platform::Color& text = highlighted ? look.highlightedText : look.text;
      const bool lightInk = text.red > background.red;
      // The fullest ink of a stretch: the brightest pixel in each channel for light text, the
      // darkest for dark.
      auto ink = [&](double from, double to) {
        std::array<int, 3> best{};
        best.fill(lightInk ? 0 : 255);
        for (int x = int(std::ceil(from)); x < int(std::floor(to)); ++x) {
          for (int y = 0; y < 22; ++y) {
            const QColor c = pixel(image, x, y);
            const std::array<int, 3> channels{c.red(), c.green(), c.blue()};
            for (std::size_t i = 0; i < 3; ++i) {
              best[i] = lightInk ? std::max(best[i], channels[i]) : std::min(best[i], channels[i]);
            }
          }
        }
        return best;
      };
      const std::array<double, 3> under{background.red, background.green, background.blue};
      const std::array<double, 3> over{text.red, text.green, text.blue};
      const auto artist = ink(artistStart, artistEnd);
      const auto album = ink(albumStart, albumEnd);
      for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(testing::Message()
                     << "dark " << dark << " highlighted " << highlighted << " channel " << i);
        EXPECT_NEAR(artist[i], 255 * over[i], 2);
        EXPECT_NEAR(album[i], 255 * (0.6 * over[i] + 0.4 * under[i]), 2);
      }
    }
  }
}

// The desktop turns dark while a paused track shows, and light again: the bar's new look reaches
// the view without any call to it, and background, bars and shadow all follow.
TEST_F(DrawingPixels, ANewSchemeRepaintsBackgroundPauseBarsAndShadow) {
  view->setMaxWidth(0);
  view->updateTrackInfo(track("Title", std::nullopt, std::nullopt, "Paused"));
  const QImage lightImage = paint();
  for (const bool dark : {true, false}) {
    SCOPED_TRACE(dark ? "dark" : "light again");
    const platform::StatusBarAppearance look = platform::StatusBarAppearance::forScheme(dark);
    view->setNeedsDisplay(false);
    bar.setAppearance(look);
    EXPECT_TRUE(view->needsDisplay());
    const QImage image = paint();
    const QRgb background = rgb(look.background.red, look.background.green, look.background.blue);
    EXPECT_EQ(pixel(image, 0, 0).rgb(), background);
    EXPECT_EQ(pixel(image, 9, 10).rgb(), background);
    EXPECT_EQ(pixel(image, 6, 10).rgb(), rgb(look.text.red, look.text.green, look.text.blue));
    // One point below a bar: the shadow, lighter than the background in the light scheme and
    // darker in the dark one.
    EXPECT_EQ(pixel(image, 6, 6).red() < pixel(image, 0, 0).red(), dark);
    if (!dark) {
      EXPECT_EQ(image, lightImage);
    }
  }
}

TEST_F(DrawingPixels, TextIsDarkAndStaysInsideTheTextArea) {
  showScrollingTitle(200);
  view->updateTrackInfo(track(longTitle, "Artist", "Album", "Paused"));
  clock.advance(3.0, runLoop);
  step(40);  // moving, with its start pushed past the left edge
  const QImage image = paint();
  int dark = 0;
  for (int x = 0; x < image.width(); ++x) {
    for (int y = 0; y < 22; ++y) {
      const QColor c = pixel(image, x, y);
      // The box takes in the bars and the shadow's row 6, with a point to spare to the right and
      // above. Nothing else may show left of 18, although the row itself now starts at 18 - 40 =
      // -22.
      const bool inPauseSymbol = x <= 13 && y >= 6 && y <= 16;
      if (x < 18 && !inPauseSymbol) {
        EXPECT_TRUE(isBackground(c)) << x << "," << y;
      }
      if (x >= image.width() - 5) {
        EXPECT_TRUE(isBackground(c)) << x << "," << y;
      }
      if (x >= 18 && c.value() < 100) ++dark;
    }
  }
  // Without this the test would also pass if the mask hid all the text.
  EXPECT_GT(dark, 50);
}

}  // namespace

// Frames drawn with everything kept between steps (the mask's layer, the rows' rasters) against
// frames worked out afresh, at each step of a full scroll cycle and past its wrap.
class KeptDrawing : public Drawing {
 protected:
  // Draws the view as the panel does: moved right within a wider picture, clipped to its slot;
  // at ratio device pixels a point.
  QImage paint(platform::PainterGraphicsContext::Reuse reuse) {
    // The size is in device pixels, hence the factor, while the drawing below goes on in points.
    // The margins of kLeft on both sides stay magenta unless something is painted outside the
    // slot.
    QImage image(QSize(int(std::ceil(width())) + 2 * kLeft, 22) * ratio,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    // The clip is set before the shift, so it is given in the picture's coordinates and starts at
    // kLeft; after the translation the same numbers would land twice as far right.
    painter.setClipRect(QRect(kLeft, 0, int(std::ceil(width())), 22));
    painter.translate(kLeft, 0);
    platform::PainterGraphicsContext context(painter, 22, reuse);
    view->display(context);
    return image;
  }

  // Where the two ways first differ, or nothing.
  static std::string firstDifference(const QImage& kept, const QImage& plain) {
    for (int y = 0; y < kept.height(); ++y) {
      for (int x = 0; x < kept.width(); ++x) {
        if (kept.pixel(x, y) != plain.pixel(x, y)) {
          // At ratio 2, picture column 80 is reported as 80 - 37 * 2 = 6, counted in device pixels
          // from the view's left edge; y counts from the top.
          return "pixel " + std::to_string(x - kLeft * kept.devicePixelRatio()) + "," +
                 std::to_string(y) + ": " + std::to_string(kept.pixel(x, y)) + " kept, " +
                 std::to_string(plain.pixel(x, y)) + " afresh";
        }
      }
    }
    return "";
  }

  // Steps through a cycle and a half of the wider row, comparing every frame.
  void expectEveryStepTheSame() {
    const double widest = std::max(view->scrollsTopRow() ? view->topRow()->size().width : 0,
                                   view->scrollsBottomRow() ? view->bottomRow()->size().width : 0);
    // A cycle is 90 steps at rest, then one step a point for the row and its gap of 20. A row 300
    // wide takes 410 steps, so 615 are run and the scroll starts over on the way.
    const int steps = int(std::ceil((90 + widest + 20) * 1.5));
    bool wrapped = false;
    for (int i = 0; i < steps; ++i) {
      const double before = std::max(view->topRowScrollOffset(), view->bottomRowScrollOffset());
      step();
      // Offsets grow from step to step, so a fall means that the scroll has started over.
      wrapped =
          wrapped || std::max(view->topRowScrollOffset(), view->bottomRowScrollOffset()) < before;
      const QImage kept = paint(platform::PainterGraphicsContext::Reuse::Kept);
      const std::string difference =
          firstDifference(kept, paint(platform::PainterGraphicsContext::Reuse::None));
      // ASSERT leaves only this helper at the first differing frame; the calling test goes on with
      // its next line.
      ASSERT_EQ(difference, "") << "step " << i << ", offsets " << view->topRowScrollOffset() << " "
                                << view->bottomRowScrollOffset();
    }
    EXPECT_TRUE(wrapped);
  }

  static constexpr int kLeft = 37;
  int ratio = 1;
};

TEST_F(KeptDrawing, AScrollingRowWithThePauseSymbolIsDrawnAsAfresh) {
  showScrollingTitle(200);
  view->updateTrackInfo(track(longTitle, "Artist", "Album", "Paused"));
  expectEveryStepTheSame();
}

TEST_F(KeptDrawing, TwoScrollingRowsAreDrawnAsAfreshWhereTheirInkMeets) {
  view->setShowArtistShowAlbumViewStyle(true, true, ViewStyleTwoLine);
  view->setMaxWidth(200);
  // Descenders above, accents below: the rows' ink comes close.
  view->updateTrackInfo(track("Typography, quietly: jiggly gypsy yaks " + longTitle,
                              "\u00C9COLE \u00C5NGSTR\u00D6M \u00C7A \u00CE\u00CF " + longTitle,
                              "Album"));
  // Both must move, or this would be a single scrolling row beside a still one.
  ASSERT_TRUE(view->scrollsTopRow() && view->scrollsBottomRow());
  expectEveryStepTheSame();
}

TEST_F(KeptDrawing, AtWholeDevicePixelRatiosRowsAreDrawnAsAfresh) {
  for (const int r : {2, 3}) {
    SCOPED_TRACE(r);
    ratio = r;
    showScrollingTitle(200);
    view->updateTrackInfo(track(longTitle, "Artist", "Album", "Paused"));
    expectEveryStepTheSame();
    view->setShowArtistShowAlbumViewStyle(true, true, ViewStyleTwoLine);
    view->updateTrackInfo(track("Typography, quietly: jiggly gypsy yaks " + longTitle,
                                "\u00C9COLE \u00C5NGSTR\u00D6M \u00C7A " + longTitle, "Album"));
    expectEveryStepTheSame();
    // Puts back the one-line view that the next ratio's first half expects.
    view->setShowArtistShowAlbumViewStyle(true, false, ViewStyleOneLine);
  }
}

TEST_F(KeptDrawing, HighlightedRowsWithoutShadowAreDrawnAsAfresh) {
  showScrollingTitle(200);
  view->setHighlighted(true);
  expectEveryStepTheSame();
}
