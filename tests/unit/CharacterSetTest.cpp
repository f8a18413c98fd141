/*
 * Checks which code points the letter and blank sets hold, how sets are combined and inverted, and
 * how a UTF-8 string is searched for the first member of a set. Ill-formed text and values beyond
 * Unicode's range are covered too.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/foundation/CharacterSet.h"

namespace platform {
namespace {

TEST(CharacterSetTest, LettersAndBlanksFollowTheGeneralCategories) {
  const CharacterSet letters = CharacterSet::letterCharacterSet();
  // U+0301 is a combining accent, so marks must count as letters here, or a decomposed accented
  // letter would be split in two.
  for (char32_t c : {U'a', U'\u00E4', U'\u0301', U'\u6642', U'\u0915'}) {
    EXPECT_TRUE(letters.contains(c)) << std::hex << std::uint32_t(c);
  }
  for (char32_t c : {U' ', U'1', U':', U'.', U'\''}) {
    EXPECT_FALSE(letters.contains(c)) << std::hex << std::uint32_t(c);
  }

  const CharacterSet blanks = CharacterSet::whitespaceCharacterSet();
  for (char32_t c : {U' ', U'\t', U'\u00A0', U'\u202F', U'\u3000'}) {
    EXPECT_TRUE(blanks.contains(c)) << std::hex << std::uint32_t(c);
  }
  // Line breaks, U+2028 among them, are not blanks, although the tab is.
  for (char32_t c : {U'\n', U'\r', U'a', U'\u2028'}) {
    EXPECT_FALSE(blanks.contains(c)) << std::hex << std::uint32_t(c);
  }
}

TEST(CharacterSetTest, UnionAndInversionChangeOnlyTheirOwnCopy) {
  const CharacterSet letters = CharacterSet::letterCharacterSet();
  CharacterSet others = letters;
  others.formUnionWithCharacterSet(CharacterSet::whitespaceCharacterSet());
  others.invert();

  for (char32_t c : {U':', U'1', U'\n', U'\uFFFD', U'\U0010FFFF'}) {
    EXPECT_TRUE(others.contains(c)) << std::hex << std::uint32_t(c);
  }
  for (char32_t c : {U'a', U' ', U'\t', U'\u0301'}) {
    EXPECT_FALSE(others.contains(c)) << std::hex << std::uint32_t(c);
  }
  // Inversion stops at U+10FFFF, the last code point; larger values belong to no set, inverted or
  // not.
  EXPECT_FALSE(others.contains(char32_t{0x110000}));
  EXPECT_FALSE(others.contains(char32_t{0xFFFFFFFF}));
  EXPECT_TRUE(letters.contains(U'a'));
  EXPECT_FALSE(letters.contains(U':'));
}

TEST(CharacterSetTest, FindsTheFirstMemberAsWellFormedText) {
  const CharacterSet blanks = CharacterSet::whitespaceCharacterSet();
  EXPECT_EQ(CharacterSet::firstCharacterFromSet("ab\u202Fc d", blanks), "\u202F");
  EXPECT_EQ(CharacterSet::firstCharacterFromSet("abc", blanks), std::nullopt);
  EXPECT_EQ(CharacterSet::firstCharacterFromSet("", blanks), std::nullopt);
  // Ill-formed bytes are not members of a set without U+FFFD, and the search reads past them.
  EXPECT_EQ(CharacterSet::firstCharacterFromSet("\xC3\xFF\xED\xA0\x80 ", blanks), " ");
  // The view ends after two bytes, inside a four-byte sequence. The 0x9F that follows in memory
  // lies outside it and must not be read.
  EXPECT_EQ(CharacterSet::firstCharacterFromSet(std::string_view("a\xF0\x9F", 2), blanks),
            std::nullopt);
}

}  // namespace
}  // namespace platform
