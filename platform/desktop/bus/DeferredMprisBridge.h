#pragma once

#include <QDBusConnection>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/player/MprisPlayerFilter.h"
#include "platform/services/ApplicationFactory.h"

namespace platform {

class MprisBridge;

// The player bridge for a session bus that is not connected yet: it has no application or player
// to offer until connect() makes the real bridge, and answers for that bridge from then on. When
// the bus goes away the bridge goes with it, until the next connection makes a new one. The
// choice of player, and of players to ignore, is kept across and handed to each bridge made.
class DeferredMprisBridge : public ApplicationFactory {
 public:
  DeferredMprisBridge(NotificationCenter& distributedCenter, NotificationCenter& workspaceCenter,
                      std::optional<std::string> playerFilter);
  ~DeferredMprisBridge() override;
  DeferredMprisBridge(const DeferredMprisBridge&) = delete;
  DeferredMprisBridge& operator=(const DeferredMprisBridge&) = delete;

  // Makes the bridge on the connection; a connection while there is a bridge is ignored. When
  // the player named at start is not on the bus then, it says so on standard error.
  void connect(QDBusConnection connection);
  // There is no bus to connect to; a connection made later still counts.
  void busIsMissing() { mBusMissing = true; }
  // The bus has gone: the followed player quits, as the program sees it, and no player is
  // offered until the next connection.
  void busLost();
  // Null until connected.
  MprisBridge* bridge() const { return mBridge.get(); }

  std::shared_ptr<PlayerApplication> applicationWithBundleIdentifier(
      const std::string& bundleIdentifier) override;
  std::vector<PlayerChoice> availablePlayers() const override;
  std::optional<std::string> followedPlayerName() const override;
  void setChosenPlayer(const std::optional<std::string>& name) override;
  std::optional<std::string> chosenPlayer() const override;
  // Known before the bus is: it is the filter the bridge will be made with.
  std::optional<std::string> fixedPlayer() const override { return mFilter.suffix(); }
  void setIgnoredPlayers(const std::vector<std::string>& names) override;
  std::vector<PlayerChoice> playersSeen() const override;

  bool playersUnreachable() const override { return mBusMissing && !mBridge; }

 private:
  NotificationCenter& mDistributedCenter;
  NotificationCenter& mWorkspaceCenter;
  std::optional<std::string> mPlayerFilter;
  MprisPlayerFilter mFilter;
  std::optional<std::string> mChosen;
  std::vector<std::string> mIgnored;
  std::unique_ptr<MprisBridge> mBridge;
  bool mBusMissing = false;
  bool mSaidAwaited = false;  // the player named at start is said to be awaited once a run
};

}  // namespace platform
