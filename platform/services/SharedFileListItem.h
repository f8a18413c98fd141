#pragma once

#include <memory>
#include <string>
#include <utility>

namespace platform {

class SharedFileList;

// One entry of a shared file list, as a snapshot handed it out. It names the entry within the
// list that made it and carries no location: the list resolves it afresh when asked. A list
// ignores items that another list made.
class SharedFileListItem {
 public:
  SharedFileListItem(const SharedFileList& list, std::string identifier)
      : mList(&list), mIdentifier(std::move(identifier)) {}

  bool belongsTo(const SharedFileList& list) const { return mList == &list; }
  const std::string& identifier() const { return mIdentifier; }

 private:
  const SharedFileList* mList;
  std::string mIdentifier;
};

using SharedFileListItemRef = std::shared_ptr<const SharedFileListItem>;

}  // namespace platform
