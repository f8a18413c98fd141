#pragma once

#include <QString>

#include "platform/player/MprisCommands.h"
#include "platform/player/MprisMetadata.h"
#include "platform/services/PlayerTrack.h"

namespace platform {

// The current track of one query's reply. Its fields stay as the reply had them; reveal() asks
// the player to raise its window, unless the player has said it cannot or has left the bus, and
// does not wait for an answer.
class MprisPlayerTrack : public PlayerTrack {
 public:
  MprisPlayerTrack(MprisMetadata metadata, MprisCommands commands, QString busName);

  std::optional<std::string> artist() override { return mMetadata.artist(); }
  std::optional<std::string> name() override { return mMetadata.title(); }
  std::optional<std::string> album() override { return mMetadata.album(); }
  double duration() override { return mMetadata.lengthSeconds(); }
  std::optional<std::string> artworkURL() override { return mMetadata.artworkURL(); }
  void reveal() override;

 private:
  MprisMetadata mMetadata;
  MprisCommands mCommands;
  QString mBusName;
};

}  // namespace platform
