#include "platform/desktop/panel/MenuLineElider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace platform {
namespace {

// Ten units a code point (the marks are not drawn), so the fits are easy to count.
double codePoints(std::string_view text) {
  double width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0) == 0x80) continue;
    if (text.substr(i, 3) == "\xE2\x80\x8E" || text.substr(i, 3) == "\xE2\x80\x8F") continue;
    width += 10;
  }
  return width;
}

TEST(MenuLineEliderTest, KeepsTheLongestBeginningThatFitsAndEndsInItsOwnDirection) {
  const std::string lrm = "\xE2\x80\x8E", rlm = "\xE2\x80\x8F", dots = "\xE2\x80\xA6";
  struct Case {
    std::string text;
    double width;
    std::string shown;
  };
  const Case cases[] = {
      {"Song", 40, "Song"},
      // The space before the cut goes, so the ellipsis follows the word.
      {"Song title", 60, "Song" + dots + lrm},
      {"abcdefgh", 50, "abcd" + dots + lrm},
      {"abcdefgh", 5, dots + lrm},
      // Right-to-left text ("שלום עולם"): the ellipsis at its end, which is its left.
      {"\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", 60,
       "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D" + dots + rlm},
      // A letter and its accent are one character: never parted, though "ée" would fit.
      {"e\xCC\x81"
       "e\xCC\x81"
       "e\xCC\x81"
       "e\xCC\x81",
       40, "e\xCC\x81" + dots + lrm},
      // Digits only have no direction of their own, and get no mark.
      {"1234567890", 50, "1234" + dots},
  };
  for (const Case& c : cases) {
    const std::string shown = MenuLineElider::elide(c.text, c.width, codePoints);
    EXPECT_EQ(shown, c.shown) << c.text;
    if (c.width >= 10) {
      EXPECT_LE(codePoints(shown), c.width) << c.text;
    }
  }
}

TEST(MenuLineEliderTest, GarbageIsElidedIntoValidText) {
  std::string garbage;
  for (int i = 0; i < 500; ++i) garbage += "\xFF\xFE\x01 ab\xC3";
  const std::string shown = MenuLineElider::elide(garbage, 200, codePoints);
  EXPECT_LE(codePoints(shown), 200);
  EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos);
}

// However long the text, each measurement is of a bounded beginning of it, and a text that was
// cut shows that it was, even where all that was measured fits.
TEST(MenuLineEliderTest, MeasuresOnlyABoundedBeginningOfALongText) {
  const std::string dots = "\xE2\x80\xA6";
  std::string marks = "a";
  for (int i = 0; i < 550; ++i) marks += "\xCC\x81";  // combining acute accents
  std::string huge;
  while (huge.size() < 10000) huge += "Very long name ";
  std::string mixed;
  for (int i = 0; i < 300; ++i) mixed += "\xD7\xA9\xD7\x99\xD7\xA8 mixed ";
  struct Case {
    const char* what;
    std::string text;
    double width;
  };
  const Case cases[] = {
      {"10 kB", huge, 300},
      {"10 kB, all of its beginning fits", huge, 1e9},
      {"550 marks on one letter", marks + "bc", 1e9},
      {"550 marks, narrow", marks + "bcdefgh", 30},
      {"mixed directions", mixed, 400},
  };
  for (const Case& c : cases) {
    std::size_t longest = 0;
    int measurements = 0;
    const std::string shown = MenuLineElider::elide(c.text, c.width, [&](std::string_view text) {
      longest = std::max(longest, text.size());
      ++measurements;
      return codePoints(text);
    });
    EXPECT_LE(longest, 3 * 1024u) << c.what;
    EXPECT_LE(measurements, 12) << c.what;
    EXPECT_LE(codePoints(shown), c.width) << c.what;
    EXPECT_NE(shown.find(dots), std::string::npos) << c.what;
  }
  // The letter keeps some of its marks, and what follows it is still shown.
  const std::string shown = MenuLineElider::elide(marks + "bc", 1e9, codePoints);
  EXPECT_EQ(shown.substr(0, 1), "a");
  EXPECT_LT(shown.size(), 80u);
  EXPECT_NE(shown.find("bc" + dots), std::string::npos) << shown;
}

TEST(MenuLineEliderTest, TheWidthIsAThirdOfTheScreenLessTheLinesFurniture) {
  EXPECT_DOUBLE_EQ(MenuLineElider::textWidthFor(1920, 20), 640 - 80);
  EXPECT_DOUBLE_EQ(MenuLineElider::textWidthFor(90, 20), 80) << "never only the ellipsis";
}

}  // namespace
}  // namespace platform
