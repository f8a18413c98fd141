/*
 * Makes login-item lists over one folder path fixed at construction; each call builds a separate
 * XdgAutostartFolder with its own cache and watcher, so two lists share only the files.
 */
#include "platform/desktop/files/XdgLoginItemsFactory.h"

#include "platform/desktop/files/XdgAutostartFolder.h"

namespace platform {

XdgLoginItemsFactory::XdgLoginItemsFactory()
    : XdgLoginItemsFactory(XdgAutostartFolder::defaultFolder()) {}

XdgLoginItemsFactory::XdgLoginItemsFactory(std::string autostartFolder)
    : mFolder(std::move(autostartFolder)) {}

std::shared_ptr<SharedFileList> XdgLoginItemsFactory::createSessionLoginItems() {
  return std::make_shared<XdgAutostartFolder>(mFolder);
}

}  // namespace platform
