#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {

// Where stored preferences live. A store that cannot be read reads as empty; it never throws.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual std::optional<Value> read(const std::string& key) const = 0;
  // Reaches the backing storage before it returns.
  virtual void write(const std::string& key, const Value& value) = 0;
  virtual void remove(const std::string& key) = 0;

  // Told of each key whose stored value someone else changed (another instance, an editor),
  // once the new value reads; never of this store's own writes. A store that nobody else
  // changes tells nothing.
  using ChangeHandler = std::function<void(const std::string& key)>;
  virtual void setChangeHandler(ChangeHandler handler) { static_cast<void>(handler); }
};

}  // namespace platform
