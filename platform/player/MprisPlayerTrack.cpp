#include "platform/player/MprisPlayerTrack.h"

#include "platform/player/MprisPlayerRegistry.h"
#include "platform/player/MprisProtocol.h"

namespace platform {

MprisPlayerTrack::MprisPlayerTrack(MprisMetadata metadata, QDBusConnection connection,
                                   QString busName,
                                   std::weak_ptr<const MprisPlayerRegistry> players)
    : mMetadata(std::move(metadata)),
      mConnection(std::move(connection)),
      mBusName(std::move(busName)),
      mPlayers(std::move(players)) {}

void MprisPlayerTrack::reveal() {
  const auto players = mPlayers.lock();
  if (!players || !players->mayRaise(mBusName)) return;
  // Sent, not called: the answer, or an error from a player that cannot raise, is of no use.
  mConnection.send(MprisProtocol::raise(mBusName));
}

}  // namespace platform
