#include "platform/desktop/bus/SessionBusKeeper.h"

#include <cstdio>

#include <QMetaObject>

#include "platform/desktop/bus/SessionBusConnector.h"
#include "platform/player/DBusSignalTap.h"

namespace platform {

SessionBusKeeper::SessionBusKeeper(RunLoop& runLoop, std::optional<QString> address,
                                   Receiver receiver, std::function<void()> lost)
    : mAddress(std::move(address)),
      mReceiver(std::move(receiver)),
      mLost(std::move(lost)),
      mContext(std::make_unique<QObject>()),
      mSchedule(runLoop, [this] { attempt(); }) {}

SessionBusKeeper::~SessionBusKeeper() {
  stop(std::chrono::seconds(1));
}

void SessionBusKeeper::join(QDBusConnection connection) {
  mSchedule.joined();
  mConnection = connection;
  // The library's own signal, sent to this connection alone as it closes.
  mDisconnected = std::make_unique<DBusSignalTap>(
      connection, QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
      QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"),
      [this](const QDBusMessage&) {
        // Not from inside the tap, which goes with the connection.
        QMetaObject::invokeMethod(
            mContext.get(), [this] { busWentAway(); }, Qt::QueuedConnection);
      });
  if (mReceiver) mReceiver(std::move(connection));
}

void SessionBusKeeper::busWentAway() {
  if (!mConnection) return;
  mDisconnected.reset();
  const QString name = mConnection->name();
  mConnection.reset();
  const std::optional<QString> address = tryAddress();
  std::fprintf(stderr,
               "lyrabar: the session bus at %s went away: players are dropped until it answers "
               "again\n",
               address ? address->toLocal8Bit().constData() : "its usual place");
  if (mLost) mLost();
  // Whatever still holds the connection now holds a closed one; its name may be reused.
  QDBusConnection::disconnectFromBus(name);
  mSchedule.lost();
}

std::optional<QString> SessionBusKeeper::tryAddress() const {
  return mAddress ? mAddress : SessionBusConnector::sessionBusAddress();
}

void SessionBusKeeper::attempt() {
  // The try before has ended: it found no bus.
  mTry.reset();
  const std::optional<QString> address = tryAddress();
  if (!address) {
    mSchedule.failed();
    return;
  }
  mTry = std::make_unique<SessionBusConnector>(address);
  mTry->whenMissing([this] { mSchedule.failed(); });
  mTry->allowConnection();
  mTry->deliverTo([this](QDBusConnection connection) { join(std::move(connection)); },
                  std::chrono::milliseconds(0));
}

bool SessionBusKeeper::stop(std::chrono::milliseconds limit) {
  if (!mTry) return true;
  const bool stopped = mTry->stop(limit);
  // A stuck thread is released by stop() and ends with the process.
  mTry.reset();
  return stopped;
}

}  // namespace platform
