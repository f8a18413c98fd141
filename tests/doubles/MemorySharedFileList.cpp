/*
 * Keeps the list as a vector of entries, each with an identifier and perhaps a location. Callers
 * get items that carry only the list and an identifier, and find() leads from such an item back to
 * its entry. Changes are made first and announced with listChanged() afterwards, so an observer
 * that takes a snapshot sees the new state.
 */
#include "tests/doubles/MemorySharedFileList.h"

#include <algorithm>
#include <memory>

namespace platform {

std::vector<SharedFileListItemRef> MemorySharedFileList::copySnapshot() const {
  std::vector<SharedFileListItemRef> items;
  items.reserve(mEntries.size());
  for (const Entry& entry : mEntries) {
    items.push_back(std::make_shared<SharedFileListItem>(*this, entry.identifier));
  }
  return items;
}

std::optional<FileURL> MemorySharedFileList::resolveItem(const SharedFileListItem& item) const {
  const Entry* entry = find(item);
  // Empty both for an item no longer in the list and for an entry made without a location.
  return entry ? entry->location : std::nullopt;
}

SharedFileListItemRef MemorySharedFileList::insertItemURLBeforeFirst(const FileURL& url) {
  mEntries.insert(mEntries.begin(), makeEntry(url));
  listChanged();
  return std::make_shared<SharedFileListItem>(*this, mEntries.front().identifier);
}

void MemorySharedFileList::removeItem(const SharedFileListItem& item) {
  const Entry* entry = find(item);
  // Removing an unknown item changes nothing, so observers are not told.
  if (!entry) return;
  // The entry's distance from the start of the storage is its index.
  mEntries.erase(mEntries.begin() + (entry - mEntries.data()));
  listChanged();
}

void MemorySharedFileList::appendItem(std::optional<FileURL> location) {
  mEntries.push_back(makeEntry(std::move(location)));
  listChanged();
}

std::vector<std::optional<FileURL>> MemorySharedFileList::locations() const {
  std::vector<std::optional<FileURL>> result;
  for (const Entry& entry : mEntries) result.push_back(entry.location);
  return result;
}

const MemorySharedFileList::Entry* MemorySharedFileList::find(
    const SharedFileListItem& item) const {
  // Each list counts its identifiers from 1, so an identifier means nothing in another list.
  if (!item.belongsTo(*this)) return nullptr;
  auto it = std::find_if(mEntries.begin(), mEntries.end(),
                         [&](const Entry& entry) { return entry.identifier == item.identifier(); });
  return it == mEntries.end() ? nullptr : &*it;
}

MemorySharedFileList::Entry MemorySharedFileList::makeEntry(std::optional<FileURL> location) {
  // Numbers are not reused: after "1" and "2", removing "2" makes the next entry "3", and an old
  // item cannot come to mean a new entry.
  return Entry{std::to_string(mNextIdentifier++), std::move(location)};
}

}  // namespace platform
