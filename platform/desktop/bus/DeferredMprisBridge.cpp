/*
 * Forwards player queries to a bridge that exists only while the bus is there, and gives empty
 * answers otherwise. The chosen and ignored players are stored here as well as passed on, so they
 * outlast any one bridge: after busLost(), the next connect() builds a new bridge from them.
 */
#include "platform/desktop/bus/DeferredMprisBridge.h"

#include <cstdio>

#include "platform/foundation/SteadyClock.h"
#include "platform/player/MprisBridge.h"

namespace platform {

// mFilter is built from the member, since the parameter has been moved from by then.
DeferredMprisBridge::DeferredMprisBridge(NotificationCenter& distributedCenter,
                                         NotificationCenter& workspaceCenter,
                                         std::optional<std::string> playerFilter)
    : mDistributedCenter(distributedCenter),
      mWorkspaceCenter(workspaceCenter),
      mPlayerFilter(std::move(playerFilter)),
      mFilter(mPlayerFilter) {}

DeferredMprisBridge::~DeferredMprisBridge() = default;

void DeferredMprisBridge::connect(QDBusConnection connection) {
  if (mBridge) return;
  mBusMissing = false;
  // The filter, choice and ignored names are passed from members that keep their values, because a
  // later connect() needs them again.
  mBridge = std::make_unique<MprisBridge>(std::move(connection), mDistributedCenter,
                                          mWorkspaceCenter, mPlayerFilter, mChosen,
                                          std::make_shared<SteadyClock>(), mIgnored);
  // The bridge has listed the players on the bus; a misspelt name would otherwise look like a
  // program that shows nothing.
  if (const std::optional<std::string> fixed = mFilter.suffix();
      fixed && !mSaidAwaited && !mBridge->followedPlayerName()) {
    // Remembered across bridges, so rejoining the bus does not print the line again.
    mSaidAwaited = true;
    std::fprintf(stderr, "lyrabar: waiting for %s, named by LYRABAR_PLAYER: it is not running\n",
                 fixed->c_str());
  }
}

void DeferredMprisBridge::busLost() {
  // Set even when no bridge was ever made; connect() clears it.
  mBusMissing = true;
  if (!mBridge) return;
  // Let go before the news, so that whatever the program asks on hearing it finds no players;
  // destroyed once the news is told.
  const std::unique_ptr<MprisBridge> gone = std::move(mBridge);
  gone->leaveBus();
}

std::shared_ptr<PlayerApplication> DeferredMprisBridge::applicationWithBundleIdentifier(
    const std::string& bundleIdentifier) {
  return mBridge ? mBridge->applicationWithBundleIdentifier(bundleIdentifier) : nullptr;
}

std::vector<ApplicationFactory::PlayerChoice> DeferredMprisBridge::availablePlayers() const {
  return mBridge ? mBridge->availablePlayers() : std::vector<PlayerChoice>();
}

std::optional<std::string> DeferredMprisBridge::followedPlayerName() const {
  return mBridge ? mBridge->followedPlayerName() : std::nullopt;
}

void DeferredMprisBridge::setChosenPlayer(const std::optional<std::string>& name) {
  // Stored first, so a choice made while there is no bridge takes effect at the next connect().
  mChosen = name;
  if (mBridge) mBridge->setChosenPlayer(name);
}

void DeferredMprisBridge::setIgnoredPlayers(const std::vector<std::string>& names) {
  mIgnored = names;
  if (mBridge) mBridge->setIgnoredPlayers(names);
}

std::vector<ApplicationFactory::PlayerChoice> DeferredMprisBridge::playersSeen() const {
  return mBridge ? mBridge->playersSeen() : std::vector<PlayerChoice>();
}

std::optional<std::string> DeferredMprisBridge::chosenPlayer() const {
  // Without a bridge the stored choice is returned, so it can be read back before connecting.
  return mBridge ? mBridge->chosenPlayer() : mChosen;
}

}  // namespace platform
