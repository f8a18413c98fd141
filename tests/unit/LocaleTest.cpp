/*
 * Checks how the current locale is worked out from the environment and how a time template becomes
 * a locale's own pattern. The table tests set variables through a ScopedEnvironment that lives for
 * one loop pass, and then ask for the current locale afresh. The pattern tests name their locale
 * directly and so don't depend on the environment.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ScopedEnvironment.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Locale.h"

namespace platform {
namespace {

using Environment = std::map<std::string, std::optional<std::string>>;

// In the table nullopt is a variable without a value, as distinct from one holding empty text; the
// lookup passes over both.
struct EnvironmentCase {
  Environment environment;
  const char* identifier;
};

TEST(LocaleTest, TakesTheFirstSetVariableOfLcAllLcTimeAndLang) {
  const std::vector<EnvironmentCase> cases = {
      {{{"LC_ALL", "fi_FI.UTF-8"}, {"LC_TIME", "de_DE.UTF-8"}, {"LANG", "da_DK.UTF-8"}}, "fi_FI"},
      {{{"LC_ALL", std::nullopt}, {"LC_TIME", "de_DE.UTF-8"}, {"LANG", "da_DK.UTF-8"}}, "de_DE"},
      {{{"LC_ALL", ""}, {"LC_TIME", ""}, {"LANG", "da_DK.UTF-8"}}, "da_DK"},
      {{{"LC_ALL", ""}, {"LC_TIME", std::nullopt}, {"LANG", ""}}, "en_US_POSIX"},
      {{{"LC_ALL", std::nullopt}, {"LC_TIME", std::nullopt}, {"LANG", std::nullopt}},
       "en_US_POSIX"},
  };
  for (const EnvironmentCase& c : cases) {
    ScopedEnvironment environment(c.environment);
    EXPECT_EQ(Locale::currentLocale().identifier(), c.identifier) << "expected " << c.identifier;
  }
}

struct NameCase {
  const char* posixName;
  const char* identifier;
};

TEST(LocaleTest, TurnsPosixNamesIntoIcuIdentifiers) {
  // The encoding after the dot is dropped. A modifier after @ is dropped too, unless it names a
  // script, which then goes between language and region: sr_RS.UTF-8@latin becomes sr_Latn_RS.
  const std::vector<NameCase> cases = {
      {"de_DE.UTF-8", "de_DE"},
      {"fi_FI@euro", "fi_FI"},
      {"de_AT.ISO-8859-15@euro", "de_AT"},
      {"sr_RS.UTF-8@latin", "sr_Latn_RS"},
      {"uz_UZ@cyrillic", "uz_Cyrl_UZ"},
      {"en", "en"},
      {"C", "en_US_POSIX"},
      {"C.UTF-8", "en_US_POSIX"},
      {"POSIX", "en_US_POSIX"},
  };
  for (const NameCase& c : cases) {
    // LC_ALL wins over the other two variables, so whatever the machine sets for them can't affect
    // the result.
    ScopedEnvironment environment("LC_ALL", c.posixName);
    EXPECT_EQ(Locale::currentLocale().identifier(), c.identifier) << c.posixName;
  }
}

TEST(DateFormatTest, GivesTheLocalesOwnTimePattern) {
  const auto finnish = DateFormat::dateFormatFromTemplate("hhmmss", 0, Locale("fi_FI"));
  const auto english = DateFormat::dateFormatFromTemplate("hhmmss", 0, Locale("en_US_POSIX"));
  ASSERT_TRUE(finnish.has_value());
  ASSERT_TRUE(english.has_value());
  // Just the separator between minutes and seconds is compared, which leaves the rest of the
  // pattern open.
  EXPECT_NE(finnish->find("mm.ss"), std::string::npos) << *finnish;
  EXPECT_NE(english->find("mm:ss"), std::string::npos) << *english;
}

TEST(DateFormatTest, SurvivesTemplatesAndLocalesItCannotRead) {
  // The two bytes are not valid UTF-8: 0xFF can't occur in it, and 0xE2 needs continuation bytes
  // that don't follow.
  EXPECT_TRUE(DateFormat::dateFormatFromTemplate("hh\xFF\xE2mm", 0, Locale("en_US")).has_value());
  EXPECT_TRUE(DateFormat::dateFormatFromTemplate("", 0, Locale("en_US")).has_value());
  // An unknown locale falls back to the root data rather than failing.
  const auto unknown = DateFormat::dateFormatFromTemplate("hhmmss", 0, Locale("zz_ZZ"));
  ASSERT_TRUE(unknown.has_value());
  EXPECT_NE(unknown->find("mm"), std::string::npos) << *unknown;
}

}  // namespace
}  // namespace platform
