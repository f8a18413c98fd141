#pragma once

#include <QDBusConnection>
#include <memory>
#include <optional>
#include <string>

#include "platform/ApplicationFactory.h"
#include "platform/NotificationCenter.h"

namespace platform {

class MprisBridge;

// The player bridge for a session bus that is not connected yet: it has no application to offer
// until connect() makes the real bridge, and answers for that bridge from then on.
class DeferredMprisBridge : public ApplicationFactory {
 public:
  DeferredMprisBridge(NotificationCenter& distributedCenter, NotificationCenter& workspaceCenter,
                      std::optional<std::string> playerFilter);
  ~DeferredMprisBridge() override;
  DeferredMprisBridge(const DeferredMprisBridge&) = delete;
  DeferredMprisBridge& operator=(const DeferredMprisBridge&) = delete;

  // Makes the bridge on the connection; once only, later connections are ignored.
  void connect(QDBusConnection connection);
  // Null until connected.
  MprisBridge* bridge() const { return mBridge.get(); }

  std::shared_ptr<PlayerApplication> applicationWithBundleIdentifier(
      const std::string& bundleIdentifier) override;

 private:
  NotificationCenter& mDistributedCenter;
  NotificationCenter& mWorkspaceCenter;
  std::optional<std::string> mPlayerFilter;
  std::unique_ptr<MprisBridge> mBridge;
};

}  // namespace platform
