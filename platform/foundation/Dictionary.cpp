/*
 * Key lookups over an ordered map; text builds on find.
 */
#include "platform/foundation/Dictionary.h"

namespace platform {

void Dictionary::remove(std::string_view key) {
  // The map's transparent comparator lets a string_view be looked up without building a
  // std::string.
  auto it = mEntries.find(key);
  if (it != mEntries.end()) mEntries.erase(it);
}

const Value* Dictionary::find(std::string_view key) const {
  auto it = mEntries.find(key);
  return it == mEntries.end() ? nullptr : &it->second;
}

std::optional<std::string> Dictionary::text(std::string_view key) const {
  const Value* value = find(key);
  if (!value || !value->text()) return std::nullopt;
  return *value->text();
}

}  // namespace platform
