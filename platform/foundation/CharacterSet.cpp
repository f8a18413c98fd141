/*
 * Wraps an ICU UnicodeSet behind a private Members object. The factories fill a set from
 * general-category masks, and the union and inversion then change it in place. The text search
 * decodes UTF-8 one code point at a time and asks contains about each.
 */
#include "platform/foundation/CharacterSet.h"

#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <utility>

namespace platform {

// Defined here so that the header needs no ICU types.
class CharacterSet::Members {
 public:
  icu::UnicodeSet set;
};

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kReplacementCharacter = 0xFFFD;

// An ICU failure leaves the set empty rather than half built.
icu::UnicodeSet categorySet(std::int32_t categoryMask) {
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeSet set;
  set.applyIntPropertyValue(UCHAR_GENERAL_CATEGORY_MASK, categoryMask, status);
  if (U_FAILURE(status)) set.clear();
  return set;
}

std::string utf8FromCodePoint(char32_t character) {
  char bytes[U8_MAX_LENGTH];
  std::int32_t length = 0;
  // The macro checks neither bounds nor validity; U8_MAX_LENGTH bytes hold any code point.
  U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(character));
  return std::string(bytes, std::size_t(length));
}

}  // namespace

CharacterSet::CharacterSet(std::unique_ptr<Members> members) : mMembers(std::move(members)) {}

// Copies the members themselves, so changing one set never changes the other.
CharacterSet::CharacterSet(const CharacterSet& other)
    : mMembers(std::make_unique<Members>(*other.mMembers)) {}

CharacterSet& CharacterSet::operator=(const CharacterSet& other) {
  if (this != &other) mMembers->set = other.mMembers->set;
  return *this;
}

// Must stay in this file: unique_ptr can only delete Members where the type is complete.
CharacterSet::~CharacterSet() = default;

CharacterSet CharacterSet::letterCharacterSet() {
  return CharacterSet(std::make_unique<Members>(Members{categorySet(U_GC_L_MASK | U_GC_M_MASK)}));
}

CharacterSet CharacterSet::whitespaceCharacterSet() {
  icu::UnicodeSet set = categorySet(U_GC_ZS_MASK);
  // Tab is a control character, outside Zs, and so are line breaks, which stay out of this set.
  set.add(UChar32{'\t'});
  return CharacterSet(std::make_unique<Members>(Members{std::move(set)}));
}

void CharacterSet::formUnionWithCharacterSet(const CharacterSet& other) {
  mMembers->set.addAll(other.mMembers->set);
}

void CharacterSet::invert() {
  mMembers->set.complement();
}

bool CharacterSet::contains(char32_t character) const {
  // Tested before the cast, since a large char32_t would turn negative as a UChar32.
  if (character > kLastCodePoint) return false;
  return mMembers->set.contains(static_cast<UChar32>(character));
}

std::optional<std::string> CharacterSet::firstCharacterFromSet(std::string_view text,
                                                               const CharacterSet& set) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t length = text.size();
  std::size_t index = 0;
  while (index < length) {
    const std::size_t start = index;
    UChar32 character = 0;
    // Reads at most to length; an ill-formed sequence yields a negative value.
    U8_NEXT(bytes, index, length, character);
    if (character < 0) {
      if (set.contains(kReplacementCharacter)) return utf8FromCodePoint(kReplacementCharacter);
    } else if (set.contains(static_cast<char32_t>(character))) {
      // U8_NEXT has moved index past the character: for "1é" and the letter set, start is 1 and
      // index 3, so both bytes of "é" are returned.
      return std::string(text.substr(start, index - start));
    }
  }
  return std::nullopt;
}

}  // namespace platform
