#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/foundation/SettingsStore.h"

namespace platform {

// Preferences in an INI file, as texts. Every change rewrites the whole file through a temporary
// file renamed into place, so the file on disk is always complete; a missing or unreadable file
// counts as empty. The file is read once, when the store is made, after temporaries left by a
// killed writer are cleared. A file over 1 MiB is not ours to read or replace: the session then
// starts from nothing and keeps its changes in memory only.
class QSettingsStore : public SettingsStore {
 public:
  explicit QSettingsStore(std::string path);

  // $XDG_CONFIG_HOME/lyrabar/lyrabar.conf, with ~/.config for an unset or relative variable.
  static std::string defaultPath();

  const std::string& path() const { return mPath; }

  std::optional<Value> read(const std::string& key) const override;
  void write(const std::string& key, const Value& value) override;
  void remove(const std::string& key) override;

 private:
  void load();
  void save() const;

  std::string mPath;
  std::map<std::string, std::string> mValues;
  bool mSaving = true;
};

}  // namespace platform
