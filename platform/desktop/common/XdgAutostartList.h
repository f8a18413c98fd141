#pragma once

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
class XdgAutostartList : public SharedFileList {
 public:
  explicit XdgAutostartList(std::string folder);
  ~XdgAutostartList() override;

  // $XDG_CONFIG_HOME/autostart, with ~/.config for an unset, empty or relative variable.
  static std::string defaultFolder();

  const std::string& folder() const { return mFolder; }

  std::vector<SharedFileListItemRef> copySnapshot() const override;
  std::optional<FileURL> resolveItem(const SharedFileListItem& item) const override;
  // Refuses a program that is not an absolute path, or that no Exec line can name safely.
  SharedFileListItemRef insertItemURLBeforeFirst(const FileURL& url) override;
  void removeItem(const SharedFileListItem& item) override;

 private:
  std::optional<std::string> entryPath(const SharedFileListItem& item) const;
  std::optional<std::string> freeEntryName() const;

  std::string mFolder;
  std::unique_ptr<FolderWatcher> mWatcher;
};

}  // namespace platform
