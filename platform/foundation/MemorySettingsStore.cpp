/*
 * Keeps settings in one Dictionary; read returns a copy, not a pointer that a later remove would
 * leave dangling.
 */
#include "platform/foundation/MemorySettingsStore.h"

namespace platform {

std::optional<Value> MemorySettingsStore::read(const std::string& key) const {
  const Value* value = mValues.find(key);
  if (!value) return std::nullopt;
  return *value;
}

void MemorySettingsStore::write(const std::string& key, const Value& value) {
  mValues.set(key, value);
}

void MemorySettingsStore::remove(const std::string& key) {
  mValues.remove(key);
}

}  // namespace platform
