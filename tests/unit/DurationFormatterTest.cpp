#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ScopedEnvironment.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Locale.h"
#include "support/LBDurationFormatter.h"

namespace {

struct DurationCase {
  std::int64_t seconds;
  const char* text;
};

TEST(DurationFormatterTest, FormatsMinutesOrHoursWithTruncatedSignedFields) {
  const std::vector<DurationCase> cases = {
      {0, "0:00"},
      {9, "0:09"},
      {59, "0:59"},
      {60, "1:00"},
      {599, "9:59"},
      {600, "10:00"},
      {3599, "59:59"},
      {3600, "1:00:00"},
      {3661, "1:01:01"},
      {86400, "24:00:00"},
      {360000, "100:00:00"},
      {-5, "0:-5"},
      {-61, "-1:-1"},
      {-3599, "-59:-59"},
      {-3600, "-1:00:00"},
      {-3661, "-1:-1:-1"},
      // The widest hour counts that still print as 32-bit numbers.
      {7'730'941'132'799, "2147483647:59:59"},
      {-7'730'941'136'399, "-2147483648:-59:-59"},
  };
  for (const DurationCase& c : cases) {
    EXPECT_EQ(LBDurationFormatter::hoursMinutesSecondsFromSeconds(c.seconds, ":"), c.text)
        << c.seconds << " seconds";
  }
}

TEST(DurationFormatterTest, JoinsWithAnySeparator) {
  EXPECT_EQ(LBDurationFormatter::hoursMinutesSecondsFromSeconds(65, "."), "1.05");
  EXPECT_EQ(LBDurationFormatter::hoursMinutesSecondsFromSeconds(3600, "."), "1.00.00");
  // A separator is text, not a format: a percent sign prints as itself.
  EXPECT_EQ(LBDurationFormatter::hoursMinutesSecondsFromSeconds(3661, "%@"), "1%@01%@01");
  EXPECT_EQ(LBDurationFormatter::hoursMinutesSecondsFromSeconds(-61, "\u2236"), "-1\u2236-1");
}

struct PatternCase {
  const char* pattern;
  const char* separator;
};

TEST(DurationFormatterTest, TakesTheFirstCharacterThatIsNeitherLetterNorBlank) {
  const std::vector<PatternCase> cases = {
      {"", ":"},
      {"h mm ss a", ":"},
      {"h\tmm\u00A0ss\u202Fa", ":"},     // tab and non-breaking spaces are blanks
      {"H\u6642mm\u5206ss\u79D2", ":"},  // ideographs are letters
      {"h.mm.ss a", "."},
      {"'h'h:mm", "'"},  // a quote opening a literal is not skipped
      {"\u00E4h:mm", ":"},
      {"h\u0301.mm", "."},  // a combining mark counts as a letter
      {"h1:mm", "1"},
      {"h\nmm:ss", "\n"},        // only tabs and Zs blanks are skipped
      {"h\u2236mm", "\u2236"},   // taken out whole, not byte by byte
      {"h\xFFmm:ss", "\uFFFD"},  // ill-formed bytes read as a replacement character
      {"hh\xE2\x88", "\uFFFD"},  // a sequence cut off at the end
  };
  for (const PatternCase& c : cases) {
    EXPECT_EQ(LBDurationFormatter::separatorFromTimePattern(c.pattern), c.separator)
        << "pattern \"" << c.pattern << "\"";
  }
}

TEST(DurationFormatterTest, ReadsTheSeparatorFromRealLocales) {
  const std::vector<PatternCase> cases = {
      {"en_US", ":"},
      {"de_DE", ":"},
      {"fi_FI", "."},
      {"da_DK", "."},
  };
  for (const PatternCase& c : cases) {
    const auto pattern =
        platform::DateFormat::dateFormatFromTemplate("hhmmss", 0, platform::Locale(c.pattern));
    ASSERT_TRUE(pattern.has_value()) << c.pattern;
    EXPECT_EQ(LBDurationFormatter::separatorFromTimePattern(*pattern), c.separator)
        << c.pattern << ": \"" << *pattern << "\"";
  }
}

// Under ctest this test runs in a process of its own, so its first call chooses the separator.
TEST(DurationFormatterTest, KeepsTheFirstSeparatorAfterTheLocaleChanges) {
  std::string first;
  {
    ScopedEnvironment english("LC_ALL", "en_US.UTF-8");
    first = LBDurationFormatter::hoursMinutesSecondsFromSeconds(3661);
  }
  ScopedEnvironment finnish("LC_ALL", "fi_FI.UTF-8");
  const auto pattern =
      platform::DateFormat::dateFormatFromTemplate("hhmmss", 0, platform::Locale::currentLocale());
  ASSERT_TRUE(pattern.has_value());
  ASSERT_EQ(LBDurationFormatter::separatorFromTimePattern(*pattern), ".");

  EXPECT_EQ(LBDurationFormatter::hoursMinutesSecondsFromSeconds(3661), first);
  EXPECT_EQ(first.size(), std::string("1:01:01").size());
}

}  // namespace
