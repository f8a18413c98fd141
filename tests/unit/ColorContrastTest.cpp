#include <gtest/gtest.h>

#include "platform/graphics/ColorContrast.h"
#include "platform/interface/StatusBarAppearance.h"

namespace platform {
namespace {

TEST(ColorContrastTest, RatiosAreTheGuidelinesOwn) {
  struct Case {
    Color first, second;
    double ratio;
  };
  const Case cases[] = {
      {Color::black(), Color::white(), 21.0},
      {Color::white(), Color::black(), 21.0},
      {Color{0.2, 0.4, 0.6, 1}, Color{0.2, 0.4, 0.6, 1}, 1.0},
      // #767676 on white: the lightest grey that still passes for body text.
      {Color::deviceWhite(118 / 255.0, 1), Color::white(), 4.54},
      {Color{1, 0, 0, 1}, Color::white(), 4.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(ColorContrast::ratio(c.first, c.second), c.ratio, 0.01);
  EXPECT_EQ(ColorContrast::over(Color::deviceWhite(0, 0.6), Color::white()),
            Color::deviceWhite(0.4, 1));
}

// Every text the strip draws reads at 4.5:1 or better in both schemes: the rows and the pause bars
// on the plain background (the album at its reduced opacity too), and white on the selection.
TEST(ColorContrastTest, BothSchemesReadAtFourAndAHalfToOne) {
  for (const bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const StatusBarAppearance look = StatusBarAppearance::forScheme(dark);
    EXPECT_EQ(look.dark, dark);
    Color dimmed = look.text;
    dimmed.alpha = 0.6;
    EXPECT_GE(ColorContrast::ratio(look.text, look.background), 4.5);
    EXPECT_GE(ColorContrast::ratio(ColorContrast::over(dimmed, look.background), look.background),
              4.5);
    EXPECT_GE(ColorContrast::ratio(look.highlightedText, look.highlight), 4.5);
    EXPECT_EQ(ColorContrast::relativeLuminance(look.background) <
                  ColorContrast::relativeLuminance(look.text),
              dark);
  }
  EXPECT_EQ(StatusBarAppearance::light(), StatusBarAppearance{}) << "the design's colours";
}

}  // namespace
}  // namespace platform
