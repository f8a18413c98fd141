/*
 * Holds the notification centres and the player filter until a connection is there to build the
 * real bridge with, then passes lookups on to it.
 */
#include "platform/desktop/DeferredMprisBridge.h"

#include "platform/player/MprisBridge.h"

namespace platform {

DeferredMprisBridge::DeferredMprisBridge(NotificationCenter& distributedCenter,
                                         NotificationCenter& workspaceCenter,
                                         std::optional<std::string> playerFilter)
    : mDistributedCenter(distributedCenter),
      mWorkspaceCenter(workspaceCenter),
      mPlayerFilter(std::move(playerFilter)) {}

// Defined here because deleting the bridge needs the complete MprisBridge type, which the header
// only declares.
DeferredMprisBridge::~DeferredMprisBridge() = default;

void DeferredMprisBridge::connect(QDBusConnection connection) {
  // Replacing the bridge would leave pointers handed out by bridge() dangling.
  if (mBridge) return;
  mBridge = std::make_unique<MprisBridge>(std::move(connection), mDistributedCenter,
                                          mWorkspaceCenter, mPlayerFilter);
}

std::shared_ptr<PlayerApplication> DeferredMprisBridge::applicationWithBundleIdentifier(
    const std::string& bundleIdentifier) {
  return mBridge ? mBridge->applicationWithBundleIdentifier(bundleIdentifier) : nullptr;
}

}  // namespace platform
