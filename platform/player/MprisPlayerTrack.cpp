/*
 * Holds its own metadata, commands and bus name, so reveal() needs nothing from the query that
 * made it.
 */
#include "platform/player/MprisPlayerTrack.h"

namespace platform {

MprisPlayerTrack::MprisPlayerTrack(MprisMetadata metadata, MprisCommands commands, QString busName)
    : mMetadata(std::move(metadata)),
      mCommands(std::move(commands)),
      mBusName(std::move(busName)) {}

void MprisPlayerTrack::reveal() {
  mCommands.raise(mBusName);
}

}  // namespace platform
