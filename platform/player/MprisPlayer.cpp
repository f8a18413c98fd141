#include "platform/player/MprisPlayer.h"

#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <algorithm>
#include <cmath>

#include "platform/player/DBusValueReader.h"
#include "platform/player/MprisProtocol.h"
#include "platform/player/PlayerLog.h"

namespace platform {

namespace {

// Answers to calls that block nobody may take their time.
constexpr int kFetchTimeoutMs = 3000;

std::optional<QString> stringArgument(const QDBusMessage& message, int index) {
  const QVariantList arguments = message.arguments();
  if (index >= arguments.size() ||
      arguments.at(index).metaType() != QMetaType::fromType<QString>()) {
    return std::nullopt;
  }
  return arguments.at(index).toString();
}

// The properties in a reply to GetAll; absent, and said so, when the call failed or the reply is
// not a property map.
std::optional<QVariantMap> replyProperties(const QString& busName, const QDBusMessage& reply,
                                           const char* interface, const QStringList& names) {
  if (reply.type() != QDBusMessage::ReplyMessage) {
    qCWarning(PlayerLog::category).noquote()
        << busName << "did not answer GetAll of" << interface << ":" << reply.errorName()
        << reply.errorMessage();
    return std::nullopt;
  }
  std::optional<QVariantMap> properties;
  if (!reply.arguments().isEmpty()) {
    properties = DBusValueReader::map(reply.arguments().constFirst(), names);
  }
  if (!properties) {
    qCWarning(PlayerLog::category).noquote()
        << busName << "answered GetAll of" << interface << "with" << reply.signature()
        << "instead of a(sv)";
  }
  return properties;
}

}  // namespace

MprisPlayer::MprisPlayer(QDBusConnection connection, QString busName, QString uniqueName,
                         std::uint64_t serial, StateHandler stateHandler,
                         std::shared_ptr<const Clock> clock)
    : mConnection(std::move(connection)),
      mBusName(std::move(busName)),
      mUniqueName(std::move(uniqueName)),
      mSerial(serial),
      mStateHandler(std::move(stateHandler)),
      mClock(std::move(clock)),
      mCalls(std::make_unique<QObject>()) {}

MprisPlayer::~MprisPlayer() = default;

void MprisPlayer::start() {
  if (mUniqueName.isEmpty()) fetchOwner();
  fetchRoot();
  fetchState();
}

bool MprisPlayer::playsStream() const {
  return mState && mState->status() == MprisPlayerState::Status::Playing &&
         mState->metadata().isStream();
}

std::int64_t MprisPlayer::positionMicroseconds() const {
  // Bounded before the conversion, so that no length a player gives can overflow it.
  const double length =
      mState ? std::clamp(mState->metadata().lengthSeconds() * 1e6, 0.0, 9e18) : 0;
  return mPosition.at(mClock->now(), std::llround(length));
}

void MprisPlayer::readPosition() {
  if (mReadingPosition || mFetching) return;
  mReadingPosition = true;
  QDBusMessage call =
      QDBusMessage::createMethodCall(mBusName, MprisProtocol::kObjectPath,
                                     MprisProtocol::kPropertiesInterface, QStringLiteral("Get"));
  call << QString(MprisProtocol::kPlayerInterface) << QStringLiteral("Position");
  call.setAutoStartService(false);
  callAsync(call, [this](const QDBusMessage& reply) { positionArrived(reply); });
}

void MprisPlayer::positionArrived(const QDBusMessage& reply) {
  mReadingPosition = false;
  if (reply.type() != QDBusMessage::ReplyMessage) {
    qCWarning(PlayerLog::category).noquote()
        << mBusName << "did not answer Get of Position:" << reply.errorName()
        << reply.errorMessage();
    return;
  }
  const auto position = reply.arguments().isEmpty()
                            ? std::nullopt
                            : DBusValueReader::integer(reply.arguments().constFirst());
  if (!position) {
    qCWarning(PlayerLog::category).noquote() << mBusName << "answered Get of Position with"
                                             << reply.signature() << "instead of a whole number";
    return;
  }
  // A reply to a player known to have nothing would set nothing that shows.
  if (mState) updatePosition(*position);
}

void MprisPlayer::takeSeek(std::int64_t positionMicroseconds) {
  if (mState) updatePosition(positionMicroseconds);
}

void MprisPlayer::updatePosition(std::optional<std::int64_t> reading) {
  mPosition.update(mClock->now(), reading,
                   mState && mState->status() == MprisPlayerState::Status::Playing,
                   mState ? mState->rate() : 1.0);
}

void MprisPlayer::fetchState() {
  if (mFetching) {
    mFetchAgain = true;
    return;
  }
  mFetching = true;
  mFetchAgain = false;
  callAsync(MprisProtocol::getPlayerProperties(mBusName),
            [this](const QDBusMessage& reply) { stateArrived(reply); });
}

void MprisPlayer::stateArrived(const QDBusMessage& reply) {
  mFetching = false;
  if (mUniqueName.isEmpty() && reply.type() == QDBusMessage::ReplyMessage) {
    mUniqueName = reply.service();
  }
  const auto properties =
      replyProperties(mBusName, reply, "Player", MprisPlayerState::propertyNames());
  bool news = false;
  if (properties) {
    for (const char* required : {"PlaybackStatus", "Metadata"}) {
      if (!properties->contains(QLatin1String(required))) {
        qCWarning(PlayerLog::category).noquote() << mBusName << "does not export" << required;
      }
    }
    QStringList unreadable;
    const MprisPlayerState state = MprisPlayerState::fromProperties(*properties, &unreadable);
    if (!unreadable.isEmpty()) {
      qCWarning(PlayerLog::category).noquote()
          << mBusName << "exports" << unreadable.join(QStringLiteral(", "))
          << "with values of the wrong type";
    }
    news = mState && !mState->showsSameAs(state);
    mState = state;
    updatePosition(properties->contains(QStringLiteral("Position"))
                       ? std::optional(state.positionMicroseconds())
                       : std::nullopt);
  } else if (!mState) {
    // It does not answer; it still counts as a player, a stopped one.
    mState.emplace();
    updatePosition(std::nullopt);
  }
  if (mFetchAgain) fetchState();
  if (mStateHandler) mStateHandler(*this, news);
}

bool MprisPlayer::takePlayerChange(const QVariantMap& changed, const QStringList& invalidated) {
  const auto mentions = [&](const char* property) {
    const QString name = QString::fromLatin1(property);
    return changed.contains(name) || invalidated.contains(name);
  };
  const bool shown = mentions("PlaybackStatus") || mentions("Metadata");
  const bool refetch = invalidated.contains(QStringLiteral("PlaybackStatus")) ||
                       invalidated.contains(QStringLiteral("Metadata"));
  // A reply under way may have been made before this news; one more fetch settles it.
  if (shown && mFetching) mFetchAgain = true;
  if (!mState) {
    // The first reply, still on its way, tells the state with this change in it; only the
    // fact that the player was active now would be lost.
    return shown;
  }
  QStringList unreadable;
  // The position reached so far moved as the state said until now.
  const std::int64_t reached = positionMicroseconds();
  const MprisMetadata track = mState->metadata();
  const bool active = mState->apply(changed, &unreadable);
  if (changed.contains(QStringLiteral("Position"))) {
    updatePosition(mState->positionMicroseconds());
  } else if (!(mState->metadata() == track)) {
    // A new track starts at its beginning, as far as is known until the player says.
    updatePosition(0);
    readPosition();
  } else {
    updatePosition(reached);
  }
  if (!unreadable.isEmpty()) {
    qCWarning(PlayerLog::category).noquote()
        << mBusName << "announced" << unreadable.join(QStringLiteral(", "))
        << "with values of the wrong type";
  }
  if (refetch) fetchState();
  return active;
}

void MprisPlayer::takeRootChange(const QVariantMap& changed, const QStringList& invalidated) {
  // A reply still on its way left the player after this signal; it may rightly overwrite it.
  mRoot.apply(changed);
  if (invalidated.contains(QStringLiteral("Identity")) ||
      invalidated.contains(QStringLiteral("CanRaise"))) {
    fetchRoot();
  }
}

void MprisPlayer::offerState(const MprisPlayerState& state) {
  if (mState) return;
  mState = state;
  updatePosition(state.positionMicroseconds());
}

void MprisPlayer::fetchRoot() {
  callAsync(MprisProtocol::getRootProperties(mBusName), [this](const QDBusMessage& reply) {
    // A player that does not answer stays unknown: named by nobody, raised all the same.
    const auto properties =
        replyProperties(mBusName, reply, "MediaPlayer2", MprisRootProperties::propertyNames());
    if (properties) {
      mRoot = MprisRootProperties();
      mRoot.apply(*properties);
    }
  });
}

void MprisPlayer::fetchOwner() {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
  call << mBusName;
  callAsync(call, [this](const QDBusMessage& reply) {
    const auto owner = stringArgument(reply, 0);
    if (mUniqueName.isEmpty() && owner && reply.type() == QDBusMessage::ReplyMessage) {
      mUniqueName = *owner;
    }
  });
}

void MprisPlayer::callAsync(const QDBusMessage& call,
                            std::function<void(const QDBusMessage&)> done) {
  auto* watcher =
      new QDBusPendingCallWatcher(mConnection.asyncCall(call, kFetchTimeoutMs), mCalls.get());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, mCalls.get(),
                   [watcher, done = std::move(done)] {
                     watcher->deleteLater();
                     done(watcher->reply());
                   });
}

}  // namespace platform
