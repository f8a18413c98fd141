#include "platform/desktop/panel/ElidedTitleCache.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// A title is measured once per change, however often the menus open; another width measures
// afresh, and titles that never stop changing do not pile up.
TEST(ElidedTitleCacheTest, MeasuresATitleOncePerChangeAndWidth) {
  ElidedTitleCache titles;
  int measured = 0;
  const auto measure = [&](std::string_view text) {
    ++measured;
    return double(text.size());
  };
  const std::string longTitle(400, 'x');
  const std::string first = titles.elided(longTitle, 100, measure);
  const int once = measured;
  EXPECT_GT(once, 0);
  EXPECT_EQ(first, MenuLineElider::elide(longTitle, 100, measure));
  measured = 0;
  for (int opening = 0; opening < 5; ++opening)
    EXPECT_EQ(titles.elided(longTitle, 100, measure), first);
  EXPECT_EQ(measured, 0);

  EXPECT_NE(titles.elided(longTitle, 50, measure), first);
  EXPECT_GT(measured, 0);

  for (int second = 0; second < 5000; ++second) {
    titles.elided("0:" + std::to_string(second), 50, measure);
  }
  EXPECT_LE(titles.size(), ElidedTitleCache::kMostTitles);
}

}  // namespace
}  // namespace platform
