#include "platform/player/MprisPlayerTrack.h"

#include "platform/player/MprisProtocol.h"

namespace platform {

MprisPlayerTrack::MprisPlayerTrack(MprisMetadata metadata, QDBusConnection connection,
                                   QString busName)
    : mMetadata(std::move(metadata)),
      mConnection(std::move(connection)),
      mBusName(std::move(busName)) {}

void MprisPlayerTrack::reveal() {
  // Sent, not called: the answer, or an error from a player that cannot raise, is of no use.
  mConnection.send(MprisProtocol::raise(mBusName));
}

}  // namespace platform
