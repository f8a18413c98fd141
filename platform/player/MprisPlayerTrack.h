#pragma once

#include <QDBusConnection>
#include <QString>

#include "platform/PlayerTrack.h"
#include "platform/player/MprisMetadata.h"

namespace platform {

// The current track of one query's reply. Its fields stay as the reply had them; reveal() asks
// the player to raise its window and does not wait for an answer.
class MprisPlayerTrack : public PlayerTrack {
 public:
  MprisPlayerTrack(MprisMetadata metadata, QDBusConnection connection, QString busName);

  std::optional<std::string> artist() override { return mMetadata.artist(); }
  std::optional<std::string> name() override { return mMetadata.title(); }
  std::optional<std::string> album() override { return mMetadata.album(); }
  double duration() override { return mMetadata.lengthSeconds(); }
  void reveal() override;

 private:
  MprisMetadata mMetadata;
  QDBusConnection mConnection;
  QString mBusName;
};

}  // namespace platform
