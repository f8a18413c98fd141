#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

// A dictionary keyed by text, as notification payloads and registered defaults carry them.
class Dictionary {
 public:
  using Map = std::map<std::string, Value, std::less<>>;

  Dictionary() = default;
  Dictionary(std::initializer_list<Map::value_type> entries) : mEntries(entries) {}

  void set(std::string key, Value value) {
    mEntries.insert_or_assign(std::move(key), std::move(value));
  }
  void remove(std::string_view key);
  // The entry under key, or null.
  const Value* find(std::string_view key) const;
  bool contains(std::string_view key) const { return find(key) != nullptr; }
  // The entry under key when it is a text; absent when missing or of another type.
  std::optional<std::string> text(std::string_view key) const;

  std::size_t size() const { return mEntries.size(); }
  bool empty() const { return mEntries.empty(); }
  Map::const_iterator begin() const { return mEntries.begin(); }
  Map::const_iterator end() const { return mEntries.end(); }
  bool operator==(const Dictionary&) const = default;

 private:
  Map mEntries;
};

}  // namespace platform
