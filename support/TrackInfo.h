#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Dictionary.h"

// What the player is doing and what it plays, for one update: a record keyed by text, or absent
// when no player runs. Every lookup in an absent record, or of a value of another type than the
// one asked for, yields absent.
class TrackInfo {
 public:
  // The absent record.
  TrackInfo() = default;
  explicit TrackInfo(platform::Dictionary entries) : mEntries(std::move(entries)) {}
  explicit TrackInfo(std::optional<platform::Dictionary> entries) : mEntries(std::move(entries)) {}

  bool isAbsent() const { return !mEntries.has_value(); }
  const platform::Dictionary* entries() const { return mEntries ? &*mEntries : nullptr; }

  std::optional<std::string> text(std::string_view key) const;
  std::optional<std::int64_t> integer(std::string_view key) const;
  std::optional<double> real(std::string_view key) const;

 private:
  std::optional<platform::Dictionary> mEntries;
};
