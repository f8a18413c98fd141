/*
 * Typed lookups in an optional record; the numeric ones fetch the raw value and turn text away
 * before converting it.
 */
#include "support/TrackInfo.h"

std::optional<std::string> TrackInfo::text(std::string_view key) const {
  if (!mEntries) return std::nullopt;
  return mEntries->text(key);
}

std::optional<std::int64_t> TrackInfo::integer(std::string_view key) const {
  const platform::Value* value = mEntries ? mEntries->find(key) : nullptr;
  // A number spelled as text therefore yields absent instead of being converted.
  if (value == nullptr || value->isText()) return std::nullopt;
  return value->toInteger();
}

std::optional<double> TrackInfo::real(std::string_view key) const {
  const platform::Value* value = mEntries ? mEntries->find(key) : nullptr;
  if (value == nullptr || value->isText()) return std::nullopt;
  return value->toDouble();
}
