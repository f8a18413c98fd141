#include <gtest/gtest.h>

#include <string>

#include "platform/player/BoundedText.h"

namespace platform {
namespace {

QString letters(qsizetype count) {
  return QString(count, u'x');
}

TEST(BoundedTextTest, EmptyIsAbsent) {
  EXPECT_EQ(BoundedText::from(QString()), std::nullopt);
}

TEST(BoundedTextTest, KeepsTextUpToTheLimitAndCutsBeyondIt) {
  EXPECT_EQ(BoundedText::from(letters(1000)), std::string(1000, 'x'));
  EXPECT_EQ(BoundedText::from(letters(5000)), std::string(1000, 'x'));
}

TEST(BoundedTextTest, CountsCodePointsNotUtf16Units) {
  const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
  ASSERT_EQ(smile.size(), 2);
  // 999 letters and a pair: 1000 code points, kept whole though 1001 UTF-16 units.
  EXPECT_EQ(BoundedText::from(letters(999) + smile + u'y'),
            std::string(999, 'x') + "\xF0\x9F\x98\x80");
  // The pair that would be the 1001st code point goes entirely, not half of it.
  EXPECT_EQ(BoundedText::from(letters(1000) + smile), std::string(1000, 'x'));
}

}  // namespace
}  // namespace platform
