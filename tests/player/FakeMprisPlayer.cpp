/*
 * Puts a scripted media player on the session bus over a connection of its own and sends its
 * signals. Construction starts the answering thread, moves the object there, exports it and then
 * claims the bus name; quit() undoes the bus part, and the destructor stops the thread as well.
 * Changes are stored before they are announced, so a peer that reads back on hearing the signal
 * finds the new value.
 */
#include "FakeMprisPlayer.h"

#include <QDBusMessage>
#include <atomic>

namespace platform::test {

namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");

QString nextConnectionName() {
  // QtDBus keeps connections by name for the whole process, and a name used twice would give the
  // same connection, hence the same bus peer. The first name is fake-player-1.
  static std::atomic<int> counter{0};
  return QStringLiteral("fake-player-%1").arg(++counter);
}

}  // namespace

FakeMprisPlayer::FakeMprisPlayer(QString busName, QVariantMap properties, Replies replies)
    : mBusName(std::move(busName)),
      mConnectionName(nextConnectionName()),
      mConnection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, mConnectionName)),
      mObject(std::make_unique<FakeMprisObject>(std::move(properties), replies)) {
  mThread.start();
  mObject->moveToThread(&mThread);
  // The object is exported before the name is claimed, so whoever sees the name appear can query
  // it at once. If the export fails, the name is not requested.
  mOnBus = mConnection.registerVirtualObject(kObjectPath, mObject.get()) &&
           mConnection.registerService(mBusName);
}

FakeMprisPlayer::~FakeMprisPlayer() {
  // Leaving the bus comes first, so that no new calls arrive; the thread must then have ended
  // before its QThread member is destroyed.
  quit();
  mThread.quit();
  mThread.wait();
}

void FakeMprisPlayer::change(const QVariantMap& changed) {
  set(changed);
  announce(changed);
}

void FakeMprisPlayer::announce(const QVariantMap& changed, const QStringList& invalidated) {
  announceOn(QStringLiteral("org.mpris.MediaPlayer2.Player"), changed, invalidated);
}

void FakeMprisPlayer::changeRoot(const QVariantMap& changed) {
  setRoot(changed);
  announceRoot(changed);
}

void FakeMprisPlayer::announceRoot(const QVariantMap& changed, const QStringList& invalidated) {
  announceOn(QStringLiteral("org.mpris.MediaPlayer2"), changed, invalidated);
}

void FakeMprisPlayer::announceOn(const QString& interface, const QVariantMap& changed,
                                 const QStringList& invalidated) {
  QDBusMessage signal =
      QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"));
  // The order is fixed by PropertiesChanged: the interface, the new values, then the names of
  // properties whose values the listener has to fetch itself.
  signal << interface << changed << invalidated;
  mConnection.send(signal);
}

void FakeMprisPlayer::seeked(qlonglong microseconds) {
  QDBusMessage signal = QDBusMessage::createSignal(
      kObjectPath, QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("Seeked"));
  // Only the signal goes out: the stored Position stays as it was, and a test that wants a later
  // Get to agree must set it too.
  signal << microseconds;
  mConnection.send(signal);
}

void FakeMprisPlayer::quit() {
  // The destructor calls this again after a test has already done so.
  if (mGone) return;
  mGone = true;
  mOnBus = false;
  // Releasing the name waits for the bus, so a bridge made after this never sees the player.
  mConnection.unregisterService(mBusName);
  mConnection.unregisterObject(kObjectPath);
  QDBusConnection::disconnectFromBus(mConnectionName);
}

}  // namespace platform::test
