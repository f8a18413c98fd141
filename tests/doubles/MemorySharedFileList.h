#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/SharedFileList.h"

namespace platform {

// A shared file list held in memory, for tests and for a session without login items. Every
// insertion and removal is reported to the observers like a change by anyone else.
class MemorySharedFileList : public SharedFileList {
 public:
  std::vector<SharedFileListItemRef> copySnapshot() const override;
  std::optional<FileURL> resolveItem(const SharedFileListItem& item) const override;
  SharedFileListItemRef insertItemURLBeforeFirst(const FileURL& url) override;
  void removeItem(const SharedFileListItem& item) override;

  // Adds an entry at the end; an absent location makes one that resolves to nothing.
  void appendItem(std::optional<FileURL> location);
  // The entries' locations in list order.
  std::vector<std::optional<FileURL>> locations() const;

 private:
  struct Entry {
    std::string identifier;
    std::optional<FileURL> location;
  };
  const Entry* find(const SharedFileListItem& item) const;
  Entry makeEntry(std::optional<FileURL> location);

  std::vector<Entry> mEntries;
  std::uint64_t mNextIdentifier = 1;
};

}  // namespace platform
