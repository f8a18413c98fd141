/*
 * Turns each panel command into a D-Bus message built by MprisProtocol and hands it to the bus
 * without blocking. Commands take one of two paths: send() forgets the message once it is queued,
 * while call() watches for the answer and then runs the caller's callback. Both first lock the
 * weak registry pointer, so a command given after the registry is gone reaches no player.
 */
#include "platform/player/MprisCommands.h"

#include <QDBusPendingCallWatcher>

#include "platform/player/MprisPlayerRegistry.h"
#include "platform/player/MprisProtocol.h"

namespace platform {

MprisCommands::MprisCommands(QDBusConnection connection,
                             std::weak_ptr<const MprisPlayerRegistry> players)
    : mConnection(std::move(connection)), mPlayers(std::move(players)) {}

void MprisCommands::playPause(const QString& busName) const {
  send(busName, MprisProtocol::playPause(busName));
}

void MprisCommands::previous(const QString& busName) const {
  send(busName, MprisProtocol::previous(busName));
}

void MprisCommands::next(const QString& busName) const {
  send(busName, MprisProtocol::next(busName));
}

// Bypasses send() because mayRaise() takes the place of its contains() check.
void MprisCommands::raise(const QString& busName) const {
  const auto players = mPlayers.lock();
  // The answer, or an error from a player that cannot raise, is of no use.
  if (players && players->mayRaise(busName)) mConnection.send(MprisProtocol::raise(busName));
}

void MprisCommands::seek(const QString& busName, qint64 offsetMicroseconds,
                         std::function<void()> done) const {
  call(busName, MprisProtocol::seek(busName, offsetMicroseconds), std::move(done));
}

void MprisCommands::setVolume(const QString& busName, double volume,
                              std::function<void()> done) const {
  call(busName, MprisProtocol::setVolume(busName, volume), std::move(done));
}

// Sends the same messages as next() and previous(), but through call(), so that the caller learns
// when the player has answered.
void MprisCommands::skip(const QString& busName, bool forward, std::function<void()> done) const {
  call(busName, forward ? MprisProtocol::next(busName) : MprisProtocol::previous(busName),
       std::move(done));
}

void MprisCommands::call(const QString& busName, const QDBusMessage& call,
                         std::function<void()> done) const {
  const auto players = mPlayers.lock();
  if (!players || !players->contains(busName)) {
    // Run before returning, so a caller must be ready for its callback to come during its own
    // call.
    if (done) done();
    return;
  }
  // Has no parent, so the finished handler must delete it. A timeout also ends the call with an
  // error and reaches that handler, which is why done runs even for a silent player.
  auto* watcher = new QDBusPendingCallWatcher(mConnection.asyncCall(call, kAnswerTimeoutMs));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished,
                   [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                     // Deferred, since the watcher is still emitting the signal that runs this
                     // handler.
                     finished->deleteLater();
                     if (done) done();
                   });
}

void MprisCommands::send(const QString& busName, const QDBusMessage& call) const {
  const auto players = mPlayers.lock();
  if (players && players->contains(busName)) mConnection.send(call);
}

}  // namespace platform
