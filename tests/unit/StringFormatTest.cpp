/*
 * Checks how placeholders are filled: "%@" takes the next argument, "%2$@" the second one, and
 * "%%" gives one percent sign. A position without an argument gives empty text.
 */
#include <gtest/gtest.h>

#include "platform/foundation/StringFormat.h"

namespace platform {
namespace {

TEST(StringFormatTest, FillsPlaceholders) {
  struct Case {
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"Lyrabar %@", "Lyrabar 1.2"},
      {"%@ by %@", "1.2 by Artist"},
      {"%2$@ / %1$@", "Artist / 1.2"},
      {"%1$@%1$@", "1.21.2"},
      {"100%% %@", "100% 1.2"},
      {"%@ %@ %@", "1.2 Artist "},  // a third argument was never given
      {"%3$@|%9999999999$@|", "||"},
      {"%d %s %0$@ %1$d %$@ 50%", "%d %s %0$@ %1$d %$@ 50%"},  // not ours: copied
      {"%", "%"},
      {"%1$", "%1$"},
      {"", ""},
      {"Gr\xC3\xBC\xC3\x9F"
       "e %@",
       "Gr\xC3\xBC\xC3\x9F"
       "e 1.2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringFormat::format(c.format, {"1.2", "Artist"}), c.expected) << c.format;
  }
}

// Inserted text is not scanned again, so a "%%" inside an argument keeps both signs and a "%@"
// takes no further argument.
TEST(StringFormatTest, ArgumentsAreNeverReadAsFormats) {
  EXPECT_EQ(StringFormat::format("%@ %@", {"%@", "%%"}), "%@ %%");
  EXPECT_EQ(StringFormat::format("%@", {}), "");
}

}  // namespace
}  // namespace platform
