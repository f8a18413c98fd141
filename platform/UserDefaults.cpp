/*
 * Looks a setting up in the store first and then among the registered defaults, which are held in
 * memory. The typed getters convert whatever objectForKey() finds. Setters and removal touch the
 * store alone, so a set value only covers a registered default, which shows again once the key is
 * removed.
 */
#include "platform/UserDefaults.h"

#include "platform/MemorySettingsStore.h"

namespace platform {

// A null store is replaced, so the other methods use mStore unchecked.
UserDefaults::UserDefaults(std::shared_ptr<SettingsStore> store)
    : mStore(store ? std::move(store) : std::make_shared<MemorySettingsStore>()) {}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
  for (const auto& [key, value] : defaults) mRegistered.set(key, value);
}

std::optional<Value> UserDefaults::objectForKey(const std::string& key) const {
  if (auto stored = mStore->read(key)) return stored;
  if (const Value* registered = mRegistered.find(key)) return *registered;
  return std::nullopt;
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
  auto value = objectForKey(key);
  // Zero stands both for a missing key and for a value that is no integer; a stored value that
  // fails to convert does not fall back to the registered default.
  return value ? value->toInteger().value_or(0) : 0;
}

double UserDefaults::doubleForKey(const std::string& key) const {
  auto value = objectForKey(key);
  return value ? value->toDouble().value_or(0.0) : 0.0;
}

bool UserDefaults::boolForKey(const std::string& key) const {
  auto value = objectForKey(key);
  return value ? value->toBool().value_or(false) : false;
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
  auto value = objectForKey(key);
  if (!value) return std::nullopt;
  return value->toText();
}

void UserDefaults::setObject(const Value& value, const std::string& key) {
  mStore->write(key, value);
}

void UserDefaults::setInteger(std::int64_t value, const std::string& key) {
  mStore->write(key, Value(value));
}

void UserDefaults::setDouble(double value, const std::string& key) {
  mStore->write(key, Value(value));
}

void UserDefaults::setBool(bool value, const std::string& key) {
  mStore->write(key, Value(value));
}

void UserDefaults::removeObjectForKey(const std::string& key) {
  mStore->remove(key);
}

}  // namespace platform
