#include "platform/player/MprisBridge.h"

#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>

#include "platform/player/DBusSignalTap.h"
#include "platform/player/DBusValueReader.h"
#include "platform/player/LargeBlockRelease.h"
#include "platform/player/MprisPlayerApplication.h"
#include "platform/player/MprisPlayerRegistry.h"
#include "platform/player/MprisProtocol.h"

namespace platform {

namespace {

constexpr const char* kPlayerInfoNotification = "com.apple.iTunes.playerInfo";
constexpr const char* kTerminateNotification = "NSWorkspaceDidTerminateApplicationNotification";
constexpr const char* kBundleIdentifierKey = "NSApplicationBundleIdentifier";

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");

// The bus daemon answers at once unless something is badly wrong; start-up waits this long.
constexpr int kListTimeoutMs = 1000;
// Answers to calls that block nobody may take their time.
constexpr int kFetchTimeoutMs = 3000;

QDBusMessage busCall(const char* member) {
  return QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService,
                                        QString::fromLatin1(member));
}

std::optional<QString> stringArgument(const QDBusMessage& message, int index) {
  const QVariantList arguments = message.arguments();
  if (index >= arguments.size() ||
      arguments.at(index).metaType() != QMetaType::fromType<QString>()) {
    return std::nullopt;
  }
  return arguments.at(index).toString();
}

}  // namespace

MprisBridge::MprisBridge(QDBusConnection connection, NotificationCenter& distributedCenter,
                         NotificationCenter& workspaceCenter,
                         std::optional<std::string> playerFilter,
                         std::optional<std::string> chosenPlayer)
    : mConnection(std::move(connection)),
      mDistributedCenter(distributedCenter),
      mWorkspaceCenter(workspaceCenter),
      mFilter(playerFilter),
      mPlayers(std::make_shared<MprisPlayerRegistry>()),
      mCalls(std::make_unique<QObject>()),
      mStreamReread(std::make_unique<QTimer>()) {
  LargeBlockRelease::enable();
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
  mPropertiesTap = std::make_unique<DBusSignalTap>(
      mConnection, QString(), MprisProtocol::kObjectPath, MprisProtocol::kPropertiesInterface,
      MprisProtocol::kPropertiesChanged,
      [this](const QDBusMessage& signal) { propertiesChanged(signal); });
  // Before the listing, so that the first player followed is already the chosen one.
  setChosenPlayer(chosenPlayer);
  mStreamReread->setSingleShot(true);
  QObject::connect(mStreamReread.get(), &QTimer::timeout, mStreamReread.get(), [this] {
    if (mFollowed) fetchState(*mFollowed);
  });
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

void MprisBridge::listPlayers() {
  const QDBusMessage reply = mConnection.call(busCall("ListNames"), QDBus::Block, kListTimeoutMs);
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
    if (known->uniqueName.isEmpty()) known->uniqueName = newOwner;
    return;
  }
  if (known && !known->uniqueName.isEmpty() && oldOwner != known->uniqueName) {
    return;  // news of an owner before the one we know
  }
  if (known) playerLeft(name);
  if (!newOwner.isEmpty()) playerAppeared(name, newOwner);
}

void MprisBridge::propertiesChanged(const QDBusMessage& signal) {
  if (signal.path() != MprisProtocol::kObjectPath) return;
  const auto interface = stringArgument(signal, 0);
  const QVariantList arguments = signal.arguments();
  if (!interface || arguments.size() < 2) return;
  const bool player = *interface == MprisProtocol::kPlayerInterface;
  if (!player && *interface != MprisProtocol::kRootInterface) return;
  const auto changed =
      DBusValueReader::map(arguments.at(1), player ? MprisPlayerState::propertyNames()
                                                   : MprisRootProperties::propertyNames());
  if (!changed) return;
  const QStringList invalidated =
      arguments.size() > 2 ? DBusValueReader::texts(arguments.at(2)) : QStringList();
  if (player) {
    playerPropertiesChanged(signal.service(), *changed, invalidated);
  } else {
    rootPropertiesChanged(signal.service(), *changed, invalidated);
  }
}

void MprisBridge::playerPropertiesChanged(const QString& sender, const QVariantMap& changed,
                                          const QStringList& invalidated) {
  const auto mentions = [&](const char* property) {
    const QString name = QString::fromLatin1(property);
    return changed.contains(name) || invalidated.contains(name);
  };
  const bool shown = mentions("PlaybackStatus") || mentions("Metadata");
  const bool refetch = invalidated.contains(QStringLiteral("PlaybackStatus")) ||
                       invalidated.contains(QStringLiteral("Metadata"));

  for (const QString& name : mPlayers->namesOwnedBy(sender)) {
    MprisPlayerRegistry::Player* player = mPlayers->find(name);
    if (!player) continue;
    // A reply under way may have been made before this news; one more fetch settles it.
    if (shown && player->fetching) player->fetchAgain = true;
    if (!player->state) {
      // The first reply, still on its way, tells the state with this change in it; only the
      // fact that the player was active now would be lost.
      if (shown) mPlayers->markActive(name);
      continue;
    }
    if (player->state->apply(changed)) mPlayers->markActive(name);
    if (refetch) fetchState(name);
  }
  follow();
}

void MprisBridge::rootPropertiesChanged(const QString& sender, const QVariantMap& changed,
                                        const QStringList& invalidated) {
  const bool refetch = invalidated.contains(QStringLiteral("Identity")) ||
                       invalidated.contains(QStringLiteral("CanRaise"));
  for (const QString& name : mPlayers->namesOwnedBy(sender)) {
    MprisPlayerRegistry::Player* player = mPlayers->find(name);
    if (!player) continue;
    // A reply still on its way left the player after this signal; it may rightly overwrite it.
    player->root.apply(changed);
    if (refetch) fetchRoot(name);
  }
}

bool MprisBridge::raiseFollowedPlayer() {
  if (!mFollowed) return false;
  if (mPlayers->mayRaise(*mFollowed)) mConnection.send(MprisProtocol::raise(*mFollowed));
  return true;
}

bool MprisBridge::rereadsStream() const {
  if (mStreamReread->isActive()) return true;
  const MprisPlayerRegistry::Player* player = mFollowed ? mPlayers->find(*mFollowed) : nullptr;
  return player && player->fetching && player->state &&
         player->state->status() == MprisPlayerState::Status::Playing &&
         player->state->metadata().isStream();
}

void MprisBridge::playerAppeared(const QString& busName, const QString& uniqueName) {
  const std::uint64_t serial = mPlayers->add(busName, uniqueName).serial;
  if (uniqueName.isEmpty()) fetchOwner(busName);
  fetchRoot(busName);
  QTimer::singleShot(0, mCalls.get(), [this, busName, serial] { firstLook(busName, serial); });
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

void MprisBridge::firstLook(const QString& busName, std::uint64_t serial) {
  const MprisPlayerRegistry::Player* player = mPlayers->find(busName);
  if (!player || player->serial != serial) return;
  if (player->state) {
    follow();  // a query has told it already
  } else {
    fetchState(busName);
  }
}

void MprisBridge::fetchState(const QString& busName) {
  MprisPlayerRegistry::Player* player = mPlayers->find(busName);
  if (!player) return;
  if (player->fetching) {
    player->fetchAgain = true;
    return;
  }
  player->fetching = true;
  player->fetchAgain = false;
  const std::uint64_t serial = player->serial;
  callAsync(MprisProtocol::getPlayerProperties(busName), kFetchTimeoutMs,
            [this, busName, serial](const QDBusMessage& reply) {
              const MprisPlayerRegistry::Player* player = mPlayers->find(busName);
              if (player && player->serial == serial) stateArrived(busName, reply);
            });
}

void MprisBridge::stateArrived(const QString& busName, const QDBusMessage& reply) {
  MprisPlayerRegistry::Player* player = mPlayers->find(busName);
  player->fetching = false;
  if (player->uniqueName.isEmpty() && reply.type() == QDBusMessage::ReplyMessage) {
    player->uniqueName = reply.service();
  }
  auto state = MprisPlayerState::fromReply(reply);
  if (state) {
    const bool news = player->state && !player->state->showsSameAs(*state);
    player->state = std::move(*state);
    if (news) mPlayers->markActive(busName);
  } else if (!player->state) {
    // It does not answer; it still counts as a player, a stopped one.
    player->state.emplace();
  }
  if (player->fetchAgain) fetchState(busName);
  follow();
}

void MprisBridge::fetchRoot(const QString& busName) {
  const MprisPlayerRegistry::Player* player = mPlayers->find(busName);
  if (!player) return;
  const std::uint64_t serial = player->serial;
  callAsync(MprisProtocol::getRootProperties(busName), kFetchTimeoutMs,
            [this, busName, serial](const QDBusMessage& reply) {
              MprisPlayerRegistry::Player* player = mPlayers->find(busName);
              if (!player || player->serial != serial) return;
              // A player that does not answer stays unknown: named by nobody, raised all the same.
              if (auto root = MprisRootProperties::fromReply(reply))
                player->root = std::move(*root);
            });
}

void MprisBridge::fetchOwner(const QString& busName) {
  const MprisPlayerRegistry::Player* player = mPlayers->find(busName);
  if (!player) return;
  const std::uint64_t serial = player->serial;
  QDBusMessage call = busCall("GetNameOwner");
  call << busName;
  callAsync(call, kFetchTimeoutMs, [this, busName, serial](const QDBusMessage& reply) {
    MprisPlayerRegistry::Player* player = mPlayers->find(busName);
    const auto owner = stringArgument(reply, 0);
    if (player && player->serial == serial && player->uniqueName.isEmpty() && owner &&
        reply.type() == QDBusMessage::ReplyMessage) {
      player->uniqueName = *owner;
    }
  });
}

void MprisBridge::callAsync(const QDBusMessage& call, int timeoutMs,
                            std::function<void(const QDBusMessage&)> done) {
  auto* watcher = new QDBusPendingCallWatcher(mConnection.asyncCall(call, timeoutMs), mCalls.get());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, mCalls.get(),
                   [watcher, done = std::move(done)] {
                     watcher->deleteLater();
                     done(watcher->reply());
                   });
}

void MprisBridge::follow() {
  const auto chosen = mPlayers->chosen();
  if (chosen != mFollowed) {
    // A player left behind by a new choice is, to the panel, a player that has quit.
    const bool leftBehind = mFollowed && !chosen;
    mFollowed = chosen;
    mLastPosted.reset();
    if (leftBehind) {
      mWorkspaceCenter.post(kTerminateNotification,
                            Dictionary{{kBundleIdentifierKey, kBundleIdentifier}});
    }
  }
  postIfNews();
  scheduleStreamReread();
}

void MprisBridge::postIfNews() {
  if (!mFollowed) return;
  const MprisPlayerRegistry::Player* player = mPlayers->find(*mFollowed);
  // A player is followed before its state arrives; there is nothing to tell until then.
  if (!player || !player->state) return;
  Dictionary info = player->state->playerInfo();
  if (mLastPosted == info) return;
  mLastPosted = info;
  mDistributedCenter.post(kPlayerInfoNotification, std::move(info));
}

void MprisBridge::scheduleStreamReread() {
  const MprisPlayerRegistry::Player* player = mFollowed ? mPlayers->find(*mFollowed) : nullptr;
  const bool streaming = player && player->state &&
                         player->state->status() == MprisPlayerState::Status::Playing &&
                         player->state->metadata().isStream();
  if (!streaming) {
    mStreamReread->stop();
  } else if (!mStreamReread->isActive() && !player->fetching) {
    // Counted from the last answer, so a slow player is never asked faster than it answers.
    mStreamReread->start(mStreamRereadInterval);
  }
}

}  // namespace platform
