#pragma once

#include <QDBusConnection>
#include <QString>
#include <memory>
#include <optional>

#include "platform/player/MprisCommands.h"
#include "platform/player/MprisPlayerState.h"
#include "platform/services/PlayerApplication.h"

namespace platform {

class MprisPlayerRegistry;

// One scripting object for a player on the bus. isRunning(), identity(), announcedPlayerState() and
// the abilities answer from what the bridge has seen of the bus, without a call; the commands are
// sent without waiting for an answer, so a player that hangs holds up nobody. The first other
// request asks the player for its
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

  std::uint32_t announcedPlayerState() override;
  bool canPlay() override;
  bool canPause() override;
  bool canGoPrevious() override;
  bool canGoNext() override;
  void playPause() override;
  void previousTrack() override;
  void nextTrack() override;

 private:
  const MprisPlayerState& snapshot();
  // What the bridge last heard from the appearance of the player this object was made for; the
  // default state when it has heard nothing or the player has gone.
  MprisPlayerState announced() const;

  QDBusConnection mConnection;
  QString mBusName;
  std::weak_ptr<MprisPlayerRegistry> mPlayers;
  MprisCommands mCommands;
  // Which appearance of the player this object was made for.
  std::uint64_t mSerial = 0;
  std::optional<MprisPlayerState> mSnapshot;
  std::shared_ptr<PlayerTrack> mTrack;
};

}  // namespace platform
