/*
 * Hands out a new XdgAutostartList over the stored folder at each call, so each list has its own
 * cache and its own folder watcher.
 */
#include "platform/desktop/common/XdgAutostartLists.h"

#include "platform/desktop/common/XdgAutostartList.h"

namespace platform {

XdgAutostartLists::XdgAutostartLists() : XdgAutostartLists(XdgAutostartList::defaultFolder()) {}

XdgAutostartLists::XdgAutostartLists(std::string autostartFolder)
    : mFolder(std::move(autostartFolder)) {}

std::shared_ptr<SharedFileList> XdgAutostartLists::createSessionLoginItems() {
  return std::make_shared<XdgAutostartList>(mFolder);
}

}  // namespace platform
