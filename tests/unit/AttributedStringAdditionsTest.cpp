/*
 * Checks how the flag bits passed to menuBarAttributedString() turn into font size, weight, colour
 * and opacity. A table of cases reads the attributes back from the resulting text, and the tests
 * after it compare measured sizes, since layout depends on those as well.
 */
#include <gtest/gtest.h>

#include "statusview/AttributedStringAdditions.h"

namespace {

struct StyleCase {
  std::int64_t flags;
  double size;
  bool bold;
  double grey;
  double alpha;
};

class MenuBarStyleTest : public ::testing::TestWithParam<StyleCase> {};

TEST_P(MenuBarStyleTest, FlagsChooseSizeWeightColourAndOpacity) {
  const StyleCase& c = GetParam();
  const platform::AttributedString text =
      AttributedStringAdditions::menuBarAttributedString("Title", c.flags);
  // A single run means that the attributes read from it hold for the whole title.
  ASSERT_EQ(text.runs().size(), 1u);
  const platform::TextAttributes& attributes = text.runs()[0].attributes;
  EXPECT_EQ(attributes.font.pointSize(), c.size);
  EXPECT_EQ(attributes.font.isBold(), c.bold);
  EXPECT_EQ(attributes.foregroundColor, platform::Color::deviceWhite(c.grey, c.alpha));
  EXPECT_EQ(attributes.font.family(), platform::Font::menuFontOfSize(12).family());
}

// The 15 sets all four flags at once, giving small, bold, white and 0.6 opacity together. The -1
// has every bit set and must come out the same, while 16 sets none of the four and looks like 0.
INSTANTIATE_TEST_SUITE_P(Flags, MenuBarStyleTest,
                         ::testing::Values(StyleCase{0, 12, false, 0, 1},
                                           StyleCase{MenuBarTextHighlighted, 12, false, 1, 1},
                                           StyleCase{MenuBarTextBold, 12, true, 0, 1},
                                           StyleCase{MenuBarTextDimmed, 12, false, 0, 0.6},
                                           StyleCase{MenuBarTextSmall, 9, false, 0, 1},
                                           StyleCase{15, 9, true, 1, 0.6},
                                           // Bits above the four in use change nothing.
                                           StyleCase{16, 12, false, 0, 1},
                                           StyleCase{-1, 9, true, 1, 0.6}));

TEST(MenuBarStyle, EmptyTextIsEmptyAndHasNoWidth) {
  const platform::AttributedString text = AttributedStringAdditions::menuBarAttributedString("", 0);
  EXPECT_EQ(text.length(), 0u);
  EXPECT_EQ(text.size().width, 0);
}

TEST(MenuBarStyle, HighlightChangesOnlyTheColour) {
  for (std::int64_t flags : {0, 2, 4, 8, 10}) {
    const auto plain = AttributedStringAdditions::menuBarAttributedString("Hey Jude", flags);
    const auto lit = AttributedStringAdditions::menuBarAttributedString(
        "Hey Jude", flags | MenuBarTextHighlighted);
    EXPECT_EQ(plain.size(), lit.size()) << "flags " << flags;
    // Without this check two titles that both measured nothing would pass as equal.
    EXPECT_GT(plain.size().width, 0);
  }
}

TEST(MenuBarStyle, SmallAndBoldAreMeasuredAsSuch) {
  const std::string text = "Measured Text";
  // The widths are compared with each other and not with fixed numbers, because the actual figures
  // depend on the fonts installed.
  const double regular = AttributedStringAdditions::menuBarAttributedString(text, 0).size().width;
  const double small =
      AttributedStringAdditions::menuBarAttributedString(text, MenuBarTextSmall).size().width;
  const double bold =
      AttributedStringAdditions::menuBarAttributedString(text, MenuBarTextBold).size().width;
  EXPECT_LT(small, regular);
  EXPECT_GT(bold, regular);
}

}  // namespace
