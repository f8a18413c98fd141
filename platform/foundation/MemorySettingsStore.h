#pragma once

#include "platform/foundation/Dictionary.h"
#include "platform/foundation/SettingsStore.h"

namespace platform {

// A settings store held in memory, for tests and for a session with nowhere to write.
class MemorySettingsStore : public SettingsStore {
 public:
  std::optional<Value> read(const std::string& key) const override;
  void write(const std::string& key, const Value& value) override;
  void remove(const std::string& key) override;

  const Dictionary& contents() const { return mValues; }

 private:
  Dictionary mValues;
};

}  // namespace platform
