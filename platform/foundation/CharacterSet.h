#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// A mutable set of Unicode code points built from general categories, with a search for the
// first member in a UTF-8 text. Values above U+10FFFF are never members.
class CharacterSet {
 public:
  // Categories L and M: letters and combining marks.
  static CharacterSet letterCharacterSet();
  // Category Zs and the tab character.
  static CharacterSet whitespaceCharacterSet();

  CharacterSet(const CharacterSet& other);
  CharacterSet& operator=(const CharacterSet& other);
  ~CharacterSet();

  void formUnionWithCharacterSet(const CharacterSet& other);
  // Every code point from U+0000 to U+10FFFF that was out is in, and the other way round.
  void invert();
  bool contains(char32_t character) const;

  // The first code point of text that is in set, as a text of its own; absent when there is
  // none. An ill-formed byte sequence counts as U+FFFD and is returned as that character, so
  // the result is always well-formed UTF-8.
  static std::optional<std::string> firstCharacterFromSet(std::string_view text,
                                                          const CharacterSet& set);

 private:
  class Members;
  explicit CharacterSet(std::unique_ptr<Members> members);

  std::unique_ptr<Members> mMembers;
};

}  // namespace platform
