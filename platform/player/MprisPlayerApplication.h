#pragma once

#include <QDBusConnection>
#include <QString>
#include <memory>
#include <optional>

#include "platform/PlayerApplication.h"
#include "platform/player/MprisPlayerState.h"

namespace platform {

class MprisPlayerRegistry;

// One scripting object for a player on the bus. isRunning() and identity() answer from what the
// bridge has seen of the bus, without a call. The first other request asks the player for its
// properties once, waiting at most kQueryTimeoutMs, and every later request of this object is
// answered from that reply; a player that fails to answer in time reads as stopped with no track.
// A reply that comes before the bridge's own first one is given to the bridge, so that start-up
// asks the player once.
class MprisPlayerApplication : public PlayerApplication {
 public:
  // Long enough for a player busy decoding, short enough that the panel never visibly stalls.
  static constexpr int kQueryTimeoutMs = 250;

  MprisPlayerApplication(QDBusConnection connection, QString busName,
                         std::weak_ptr<MprisPlayerRegistry> players);

  bool isRunning() override;
  std::optional<std::string> identity() override;
  std::uint32_t playerState() override;
  std::shared_ptr<PlayerTrack> currentTrack() override;
  std::optional<std::string> currentStreamTitle() override;
  std::int64_t playerPosition() override;

 private:
  const MprisPlayerState& snapshot();

  QDBusConnection mConnection;
  QString mBusName;
  std::weak_ptr<MprisPlayerRegistry> mPlayers;
  // Which appearance of the player this object was made for.
  std::uint64_t mSerial = 0;
  std::optional<MprisPlayerState> mSnapshot;
  std::shared_ptr<PlayerTrack> mTrack;
};

}  // namespace platform
