#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/SettingsStore.h"

namespace platform {

class FolderWatcher;
class IniDocument;

// Preferences in an INI file, as texts, in its [General] section. A change is applied to the file
// as it is on disk at that moment, under the lock every writer of the file takes, and touches
// only its own key's line: another instance's changes, the user's edits, other sections, unknown
// keys and comments all stay. The result replaces the file through a temporary renamed into
// place, so the file on disk is always complete. A file that is no text or cannot be read is
// never overwritten: the first change renames it aside ("lyrabar.conf.damaged-<date>") and
// starts a new one. A file over 1 MiB is not ours to read or replace: the session then keeps its
// changes in memory only. Temporaries left by a killed writer are cleared when the store is made.
class SettingsFileStore : public SettingsStore {
 public:
  explicit SettingsFileStore(std::string path);
  ~SettingsFileStore() override;
  SettingsFileStore(const SettingsFileStore&) = delete;
  SettingsFileStore& operator=(const SettingsFileStore&) = delete;

  // $XDG_CONFIG_HOME/lyrabar/lyrabar.conf, with ~/.config for an unset or relative variable.
  static std::string defaultPath();

  const std::string& path() const { return mPath; }

  // From now on the file is read again whenever its folder changes (from the Qt event loop), so
  // that reads see what another instance or an editor wrote, and the change handler hears of it.
  void followChanges();

  std::optional<Value> read(const std::string& key) const override;
  void write(const std::string& key, const Value& value) override;
  void remove(const std::string& key) override;
  // Told from the reading that follows a change on disk, so only once followChanges is on.
  void setChangeHandler(ChangeHandler handler) override { mChangeHandler = std::move(handler); }

 private:
  enum class Contents { Missing, Text, Unreadable, Damaged, TooLarge };
  struct File {
    Contents contents = Contents::Missing;
    std::string text;
  };

  static File readFile(const std::string& path);
  void load();
  void reload();
  void save(const std::function<void(IniDocument&)>& change);
  std::optional<std::string> edit(const std::string& target,
                                  const std::function<void(IniDocument&)>& change);
  bool keepAside(const std::string& target);

  std::string mPath;
  std::map<std::string, std::string> mValues;
  // The values as the program last knew them: what it read or wrote itself. A change merged in
  // by a write is told at the reading that follows it, against these.
  std::map<std::string, std::string> mKnown;
  ChangeHandler mChangeHandler;
  bool mSaving = true;
  // The values came from the file, or reached it: a file that goes then takes them along.
  bool mOnDisk = false;
  std::unique_ptr<FolderWatcher> mWatcher;
};

}  // namespace platform
