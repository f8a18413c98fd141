/*
 * Checks how a value reads as another type, how its text form reads back, and how a dictionary
 * looks up texts. An empty result means that there is no such reading, which is kept apart from a
 * real zero or false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Value.h"

namespace platform {
namespace {

// A text must be a number from end to end: "12abc" and " 12" have no reading. Fractions are cut
// towards zero, so -2.9 gives -2, and -0.5 gives 0 but is still true. Numbers beyond 64 bits have
// no integer reading, yet keep their real one. Words such as "YES" read only as flags.
TEST(ValueTest, ConvertsBetweenTypes) {
  struct Case {
    Value value;
    std::optional<std::int64_t> integer;
    std::optional<double> real;
    std::optional<bool> flag;
  };
  const Case cases[] = {
      {Value("300"), 300, 300.0, true},
      {Value("-7"), -7, -7.0, true},
      {Value("2.9"), 2, 2.9, true},
      {Value("-2.9"), -2, -2.9, true},
      {Value("0"), 0, 0.0, false},
      {Value("1"), 1, 1.0, true},
      {Value("true"), std::nullopt, std::nullopt, true},
      {Value("YES"), std::nullopt, std::nullopt, true},
      {Value("yes"), std::nullopt, std::nullopt, true},
      {Value("false"), std::nullopt, std::nullopt, false},
      {Value("NO"), std::nullopt, std::nullopt, false},
      {Value("12abc"), std::nullopt, std::nullopt, std::nullopt},
      {Value(" 12"), std::nullopt, std::nullopt, std::nullopt},
      {Value(""), std::nullopt, std::nullopt, std::nullopt},
      {Value("99999999999999999999"), std::nullopt, 1e20, true},
      {Value(std::int64_t{42}), 42, 42.0, true},
      {Value(0), 0, 0.0, false},
      {Value(3.99), 3, 3.99, true},
      {Value(-0.5), 0, -0.5, true},
      {Value(1e300), std::nullopt, 1e300, true},
      {Value(true), 1, 1.0, true},
      {Value(false), 0, 0.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.toText());
    EXPECT_EQ(c.value.toInteger(), c.integer);
    EXPECT_EQ(c.value.toDouble(), c.real);
    EXPECT_EQ(c.value.toBool(), c.flag);
  }
}

TEST(ValueTest, NotANumberHasNoIntegerReading) {
  Value nan(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FALSE(nan.toInteger());
  // Tested with isnan because NaN does not equal even itself; value() throws if the text has no
  // reading.
  EXPECT_TRUE(std::isnan(Value(nan.toText()).toDouble().value()));
}

TEST(ValueTest, TextFormReadsBackAsTheSameValue) {
  EXPECT_EQ(Value(true).toText(), "true");
  EXPECT_EQ(Value(false).toText(), "false");
  // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal.
  EXPECT_EQ(Value(std::int64_t{-9223372036854775807 - 1}).toText(), "-9223372036854775808");
  EXPECT_EQ(Value(0.1).toText(), "0.1");
  EXPECT_EQ(Value(2.0).toText(), "2");
  // Compared exactly, so the text must carry enough digits for values such as 1/3 and the smallest
  // double, 5e-324.
  for (double d : {0.1, 1.0 / 3.0, 1e-300, -123456.789, 5e-324}) {
    EXPECT_EQ(Value(Value(d).toText()).toDouble(), d);
  }
  EXPECT_EQ(Value(Value(true).toText()).toBool(), true);
  EXPECT_EQ(Value(Value(false).toText()).toBool(), false);
  EXPECT_EQ(Value(Value(std::int64_t{1} << 62).toText()).toInteger(), std::int64_t{1} << 62);
}

// Removing a key that is not there does nothing, so only the changed name is left.
TEST(DictionaryTest, FindsTextsOnlyAsTexts) {
  Dictionary d{{"Name", "Song"}, {"Count", 3}};
  EXPECT_EQ(d.text("Name"), "Song");
  EXPECT_FALSE(d.text("Count")) << "a number is not a text";
  EXPECT_FALSE(d.text("Missing"));
  d.set("Name", "Other");
  d.remove("Count");
  d.remove("Missing");
  EXPECT_EQ(d, (Dictionary{{"Name", "Other"}}));
}

}  // namespace
}  // namespace platform
