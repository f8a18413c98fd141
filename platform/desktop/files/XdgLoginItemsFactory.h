#pragma once

#include <memory>
#include <string>

#include "platform/services/SharedFileList.h"

namespace platform {

// Makes the session's login items over an autostart folder: the user's own by default, or the
// one given (tests, or a session that keeps it elsewhere).
class XdgLoginItemsFactory : public SharedFileListFactory {
 public:
  XdgLoginItemsFactory();
  explicit XdgLoginItemsFactory(std::string autostartFolder);

  std::shared_ptr<SharedFileList> createSessionLoginItems() override;

 private:
  std::string mFolder;
};

}  // namespace platform
