#include "platform/player/MprisCommands.h"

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

void MprisCommands::raise(const QString& busName) const {
  const auto players = mPlayers.lock();
  // The answer, or an error from a player that cannot raise, is of no use.
  if (players && players->mayRaise(busName)) mConnection.send(MprisProtocol::raise(busName));
}

void MprisCommands::send(const QString& busName, const QDBusMessage& call) const {
  const auto players = mPlayers.lock();
  if (players && players->contains(busName)) mConnection.send(call);
}

}  // namespace platform
