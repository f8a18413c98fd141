#pragma once

#include <memory>

namespace platform {

// A list of files shared with the session, such as the user's login items.
// (Filled in with the login items.)
class SharedFileList {
 public:
  virtual ~SharedFileList() = default;
};

// Makes the session's shared lists.
class SharedFileListFactory {
 public:
  virtual ~SharedFileListFactory() = default;
  // The current user's login items; null when the list cannot be had.
  virtual std::shared_ptr<SharedFileList> createSessionLoginItems() = 0;
};

}  // namespace platform
