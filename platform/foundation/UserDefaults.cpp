/*
 * Answers preference reads from two layers, the settings store first and the registered dictionary
 * second, and sends writes to the store alone. Numeric and boolean reads try each layer's
 * conversion in turn through typedRead, while object and text reads take the first layer that has
 * the key. Changes the store reports are passed on to key-value observers by a handler installed
 * at construction.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/MemorySettingsStore.h"

namespace platform {

template <typename Number>
Number UserDefaults::typedRead(const std::string& key,
                               std::optional<Number> (Value::*convert)() const) const {
  // A stored value with no reading of this type counts as absent, so the default still stands.
  if (auto stored = mStore->read(key)) {
    if (auto number = ((*stored).*convert)()) return *number;
  }
  // Reached both when nothing is stored and when the stored value does not convert: a stored text
  // with no integer reading over a registered 300 gives 300.
  if (const Value* registered = mRegistered.find(key)) {
    if (auto number = (registered->*convert)()) return *number;
  }
  return Number{};
}

// A null store is replaced by one in memory, so mStore is never null and the other methods use it
// unchecked.
UserDefaults::UserDefaults(std::shared_ptr<SettingsStore> store)
    : mStore(store ? std::move(store) : std::make_shared<MemorySettingsStore>()) {
  // The handler holds a bare this, so it must not stay installed once this object is gone.
  mStore->setChangeHandler([this](const std::string& key) {
    // The store already reads the new value here, so an observer cannot fetch the old one even in
    // the first phase.
    willChangeValueForKey(key);
    didChangeValueForKey(key);
  });
}

UserDefaults::~UserDefaults() {
  // The store may outlive these defaults.
  mStore->setChangeHandler({});
}

void UserDefaults::registerDefaults(const Dictionary& defaults) {
  for (const auto& [key, value] : defaults) mRegistered.set(key, value);
}

std::optional<Value> UserDefaults::objectForKey(const std::string& key) const {
  if (auto stored = mStore->read(key)) return stored;
  if (const Value* registered = mRegistered.find(key)) return *registered;
  return std::nullopt;
}

std::int64_t UserDefaults::integerForKey(const std::string& key) const {
  return typedRead(key, &Value::toInteger);
}

double UserDefaults::doubleForKey(const std::string& key) const {
  return typedRead(key, &Value::toDouble);
}

bool UserDefaults::boolForKey(const std::string& key) const {
  return typedRead(key, &Value::toBool);
}

// Needs no typedRead, since toText has a form for any value.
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

// The registered default, if there is one, shows through again afterwards.
void UserDefaults::removeObjectForKey(const std::string& key) {
  mStore->remove(key);
}

}  // namespace platform
