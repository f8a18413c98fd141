#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/SharedFileList.h"

namespace platform {

class FolderWatcher;

// The user's login items as the desktop entries of an autostart folder, one item per
// "*.desktop" file in file-name order; an entry marked Hidden=true is treated as deleted. An
// item's location is the program its Exec line names, exactly as written there. New entries
// take the first free name of "lyrabar.desktop", "lyrabar-2.desktop", ..., so their place in
// the list is set by that name: the desktop starts its autostart entries in no promised order,
// and "first" means nothing to it. Changes by anyone reach the observers through a file watcher.
// The folder is read when first asked and again after each report of a change, so a burst of
// changes costs one reading; an entry whose file is unchanged since then is not parsed again.
class XdgAutostartFolder : public SharedFileList {
 public:
  explicit XdgAutostartFolder(std::string folder);
  ~XdgAutostartFolder() override;

  // $XDG_CONFIG_HOME/autostart, with ~/.config for an unset, empty or relative variable.
  static std::string defaultFolder();

  const std::string& folder() const { return mFolder; }

  std::vector<SharedFileListItemRef> copySnapshot() const override;
  std::optional<FileURL> resolveItem(const SharedFileListItem& item) const override;
  // Refuses a program that is not an absolute path, or that no Exec line can name safely.
  SharedFileListItemRef insertItemURLBeforeFirst(const FileURL& url) override;
  void removeItem(const SharedFileListItem& item) override;

  // How many times the folder has been read, for tests.
  std::size_t folderReads() const { return mFolderReads; }

 private:
  // A file's identity and times: a file that still shows the same one has not been changed.
  struct Stamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modified = 0, modifiedNs = 0, changed = 0, changedNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  // What one entry said when it was last read, and the file's state then.
  struct Entry {
    std::string name;
    std::optional<Stamp> stamp;  // absent: could not be looked at, so read again each time
    bool readable = false;
    bool hidden = false;
    std::optional<std::string> program;
  };

  std::optional<std::string> entryPath(const SharedFileListItem& item) const;
  std::optional<std::string> freeEntryName() const;
  void folderChanged();
  // Reads the folder again if a change was reported since the last reading.
  void refresh() const;
  Entry readEntry(std::string name, std::optional<Stamp> stamp) const;
  static std::optional<Stamp> stampOf(const std::string& path);
  const Entry* findEntry(const std::string& name) const;

  std::string mFolder;
  // The cache of the folder, in file-name order; const queries bring it up to date.
  mutable std::vector<Entry> mEntries;
  mutable bool mStale = true;
  mutable std::size_t mFolderReads = 0;
  std::unique_ptr<FolderWatcher> mWatcher;
};

}  // namespace platform
