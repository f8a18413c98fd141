#include "platform/player/MprisBridge.h"

#include <utility>

#include "platform/player/LargeBlockRelease.h"
#include "platform/player/MprisCommands.h"
#include "platform/player/MprisPlayer.h"
#include "platform/player/MprisPlayerApplication.h"
#include "platform/player/MprisPlayerRegistry.h"
#include "platform/player/MprisProtocol.h"
#include "platform/services/PlayerNotifications.h"

namespace platform {

namespace {

constexpr const char* kPlayerInfoNotification = PlayerNotifications::kPlayerInfo;
constexpr const char* kTerminateNotification = PlayerNotifications::kDidTerminateApplication;
constexpr const char* kBundleIdentifierKey = PlayerNotifications::kBundleIdentifierKey;

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

// The bus daemon answers at once unless something is badly wrong; start-up waits this long.
constexpr int kListTimeoutMs = 1000;

}  // namespace

MprisBridge::MprisBridge(QDBusConnection connection, NotificationCenter& distributedCenter,
                         NotificationCenter& workspaceCenter,
                         std::optional<std::string> playerFilter,
                         std::optional<std::string> chosenPlayer,
                         std::shared_ptr<const Clock> clock,
                         const std::vector<std::string>& ignoredPlayers)
    : mConnection(std::move(connection)),
      mDistributedCenter(distributedCenter),
      mWorkspaceCenter(workspaceCenter),
      mFilter(playerFilter),
      mPlayers(std::make_shared<MprisPlayerRegistry>(
          mConnection, [this](MprisPlayer& player, bool news) { stateArrived(player, news); },
          std::move(clock))),
      mStreamReread([this] {
        if (mFollowed) {
          if (MprisPlayer* player = mPlayers->find(*mFollowed)) player->fetchState();
        }
      }) {
  LargeBlockRelease::enable();
  mNewsGate.setSingleShot(true);
  mNewsGate.setInterval(kNewsInterval);
  QObject::connect(&mNewsGate, &QTimer::timeout, [this] {
    if (std::exchange(mNewsWaits, false)) postIfNews();
  });
  // Listen first, then list, so that no player slips between the two. The trailing "*" makes the
  // bus send only the names in MPRIS's namespace (arg0namespace), so clients that come and go
  // elsewhere on the bus do not wake the panel.
  mOwnerWatcher =
      std::make_unique<QDBusServiceWatcher>(MprisProtocol::kRootInterface + QLatin1Char('*'),
                                            mConnection, QDBusServiceWatcher::WatchForOwnerChange);
  QObject::connect(mOwnerWatcher.get(), &QDBusServiceWatcher::serviceOwnerChanged,
                   mOwnerWatcher.get(),
                   [this](const QString& name, const QString& oldOwner, const QString& newOwner) {
                     nameOwnerChanged(name, oldOwner, newOwner);
                   });
  mSignals = std::make_unique<MprisPlayerSignals>(
      mConnection,
      [this](MprisPlayerSignals::Interface interface, const QString& sender,
             const QVariantMap& changed, const QStringList& invalidated) {
        propertiesChanged(interface, sender, changed, invalidated);
      },
      [this](const QString& sender, std::int64_t microseconds) { seeked(sender, microseconds); });
  // Before the listing, so that the first player followed is already the chosen one.
  if (!mFilter.suffix()) mPlayers->setIgnored({ignoredPlayers.begin(), ignoredPlayers.end()});
  setChosenPlayer(chosenPlayer);
  listPlayers();
}

MprisBridge::~MprisBridge() = default;

std::shared_ptr<PlayerApplication> MprisBridge::applicationWithBundleIdentifier(
    const std::string& bundleIdentifier) {
  if (bundleIdentifier != kBundleIdentifier) return nullptr;
  const auto busName = mPlayers->chosen();
  if (!busName) return nullptr;
  return std::make_shared<MprisPlayerApplication>(mConnection, *busName, mPlayers);
}

std::vector<ApplicationFactory::PlayerChoice> MprisBridge::availablePlayers() const {
  return mPlayers->choices();
}

std::optional<std::string> MprisBridge::followedPlayerName() const {
  if (!mFollowed) return std::nullopt;
  return MprisPlayerFilter::playerName(*mFollowed);
}

void MprisBridge::setChosenPlayer(const std::optional<std::string>& name) {
  const bool blank = !name || QString::fromStdString(*name).trimmed().isEmpty();
  mChosen = blank ? std::nullopt : name;
  // Kept all the same, so that it is there to show; the player named at start alone is followed.
  if (mFilter.suffix()) return;
  mPlayers->setChoice(mChosen ? std::optional(MprisPlayerFilter(mChosen)) : std::nullopt);
  follow();
}

void MprisBridge::setIgnoredPlayers(const std::vector<std::string>& names) {
  // The player named at start is the only one there is to follow, ignored or not.
  if (mFilter.suffix()) return;
  mPlayers->setIgnored({names.begin(), names.end()});
  follow();
}

std::vector<ApplicationFactory::PlayerChoice> MprisBridge::playersSeen() const {
  return mPlayers->seen();
}

void MprisBridge::listPlayers() {
  const QDBusMessage list = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService,
                                                           QStringLiteral("ListNames"));
  const QDBusMessage reply = mConnection.call(list, QDBus::Block, kListTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
  // Every name on the bus, however many: QtDBus has read the list already.
  for (const QString& name : reply.arguments().constFirst().toStringList()) {
    if (mFilter.matches(name) && !mPlayers->contains(name)) playerAppeared(name, QString());
  }
}

void MprisBridge::nameOwnerChanged(const QString& name, const QString& oldOwner,
                                   const QString& newOwner) {
  if (!mFilter.matches(name)) return;

  MprisPlayerRegistry::Player* known = mPlayers->find(name);
  if (known && oldOwner.isEmpty()) {
    // News of a name the listing at start already found.
    if (known->uniqueName().isEmpty()) known->setUniqueName(newOwner);
    return;
  }
  if (known && !known->uniqueName().isEmpty() && oldOwner != known->uniqueName()) {
    return;  // news of an owner before the one we know
  }
  if (known) playerLeft(name);
  if (!newOwner.isEmpty()) playerAppeared(name, newOwner);
}

void MprisBridge::propertiesChanged(MprisPlayerSignals::Interface interface, const QString& sender,
                                    const QVariantMap& changed, const QStringList& invalidated) {
  for (const QString& name : mPlayers->namesOwnedBy(sender)) {
    MprisPlayer* player = mPlayers->find(name);
    if (!player) continue;
    if (interface == MprisPlayerSignals::Interface::Root) {
      player->takeRootChange(changed, invalidated);
    } else if (player->takePlayerChange(changed, invalidated)) {
      mPlayers->markActive(name);
    }
  }
  if (interface == MprisPlayerSignals::Interface::Player) follow();
}

void MprisBridge::seeked(const QString& sender, std::int64_t microseconds) {
  for (const QString& name : mPlayers->namesOwnedBy(sender)) {
    if (MprisPlayer* player = mPlayers->find(name)) player->takeSeek(microseconds);
  }
}

bool MprisBridge::raiseFollowedPlayer() {
  if (!mFollowed) return false;
  MprisCommands(mConnection, mPlayers).raise(*mFollowed);
  return true;
}

void MprisBridge::leaveBus() {
  mStreamReread.update(nullptr);
  mNewsGate.stop();
  mNewsWaits = false;
  if (!mFollowed) return;
  mFollowed.reset();
  mLastPosted.reset();
  mWorkspaceCenter.post(kTerminateNotification,
                        Dictionary{{kBundleIdentifierKey, kBundleIdentifier}});
}

bool MprisBridge::rereadsStream() const {
  return mStreamReread.rereads(followedEntry());
}

void MprisBridge::playerAppeared(const QString& busName, const QString& uniqueName) {
  mPlayers->add(busName, uniqueName).start();
  follow();
}

void MprisBridge::playerLeft(const QString& busName) {
  const bool wasFollowed = mFollowed == busName;
  mPlayers->remove(busName);
  if (wasFollowed) {
    mFollowed.reset();
    mLastPosted.reset();
    mWorkspaceCenter.post(kTerminateNotification,
                          Dictionary{{kBundleIdentifierKey, kBundleIdentifier}});
  }
  follow();
}

void MprisBridge::stateArrived(MprisPlayer& player, bool news) {
  if (news) mPlayers->markActive(player.busName());
  follow();
}

const MprisPlayer* MprisBridge::followedEntry() const {
  return mFollowed ? mPlayers->find(*mFollowed) : nullptr;
}

void MprisBridge::follow() {
  const auto chosen = mPlayers->chosen();
  if (chosen != mFollowed) {
    // A player left behind by a new choice is, to the panel, a player that has quit.
    const bool leftBehind = mFollowed && !chosen;
    mFollowed = chosen;
    mLastPosted.reset();
    // Another player is news of its own, not to be folded into the last one's.
    mNewsGate.stop();
    mNewsWaits = false;
    if (leftBehind) {
      mWorkspaceCenter.post(kTerminateNotification,
                            Dictionary{{kBundleIdentifierKey, kBundleIdentifier}});
    }
  }
  postIfNews();
  mStreamReread.update(followedEntry());
}

void MprisBridge::postIfNews() {
  const MprisPlayer* player = followedEntry();
  // A player is followed before its state arrives; there is nothing to tell until then.
  if (!player || !player->state()) return;
  if (mNewsGate.isActive()) {
    mNewsWaits = true;
    return;
  }
  Dictionary info = player->state()->playerInfo();
  if (mLastPosted == info) return;
  mLastPosted = info;
  mNewsGate.start();
  mDistributedCenter.post(kPlayerInfoNotification, std::move(info));
}

}  // namespace platform
