#include <gtest/gtest.h>

#include <string>

#include "platform/player/BoundedText.h"

namespace platform {
namespace {

QString letters(qsizetype count) {
  return QString(count, u'x');
}

TEST(BoundedTextTest, EmptyStaysEmpty) {
  EXPECT_EQ(BoundedText::from(QString()), "");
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

TEST(BoundedTextTest, ControlCharactersShowAsOneSpacePerRun) {
  struct Case {
    const char* label;
    QString text;
    std::string shown;
  };
  const Case cases[] = {
      {"newline", "Band\nTune", "Band Tune"},
      {"tab", "Band\tTune", "Band Tune"},
      {"carriage return and newline", "Band\r\nTune", "Band Tune"},
      {"a run of several", "Band\n\n\t\x01\x7fTune", "Band Tune"},
      {"C1 control", QString::fromUtf8("Band\xC2\x85Tune"), "Band Tune"},
      {"line and paragraph separators",
       QString::fromUtf8("A\xE2\x80\xA8"
                         "B\xE2\x80\xA9"
                         "C"),
       "A B C"},
      {"at either end", "\nBand\t", " Band "},
      {"spaces of its own are left", "Band - \n Tune", "Band -   Tune"},
      // Joiners and direction marks are format characters, which shape the text; they stay.
      {"zero-width joiner",
       QString::fromUtf8("a\xE2\x80\x8D"
                         "b"),
       "a\xE2\x80\x8D"
       "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(BoundedText::from(c.text), c.shown);
  }
  // A run counts as the one code point it becomes.
  EXPECT_EQ(BoundedText::from(letters(998) + "\r\n\r\n" + letters(5)),
            std::string(998, 'x') + " x");
}

}  // namespace
}  // namespace platform
