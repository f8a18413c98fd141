#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Dictionary.h"
#include "platform/foundation/KeyValueObservable.h"
#include "platform/foundation/SettingsStore.h"

namespace platform {

// The user's preferences: registered defaults, never stored, under values kept in a settings
// store, which win over them. Typed reads convert as a preference store does; a stored value
// with no reading of the type is passed over for the default, and zero or false is left when
// neither can be read. A stored value that someone else changes is announced to the observers
// of its key (both phases at once, after the new value reads); the program's own changes are not.
class UserDefaults : public KeyValueObservable {
 public:
  explicit UserDefaults(std::shared_ptr<SettingsStore> store);
  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  void registerDefaults(const Dictionary& defaults);

  // The stored value, else the registered default, else absent.
  std::optional<Value> objectForKey(const std::string& key) const;
  std::int64_t integerForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  bool boolForKey(const std::string& key) const;
  std::optional<std::string> stringForKey(const std::string& key) const;

  void setObject(const Value& value, const std::string& key);
  void setInteger(std::int64_t value, const std::string& key);
  void setDouble(double value, const std::string& key);
  void setBool(bool value, const std::string& key);
  void removeObjectForKey(const std::string& key);

 private:
  template <typename Number>
  Number typedRead(const std::string& key, std::optional<Number> (Value::*convert)() const) const;

  std::shared_ptr<SettingsStore> mStore;
  Dictionary mRegistered;
};

}  // namespace platform
