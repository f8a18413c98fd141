#pragma once

#include <QDBusConnection>
#include <QString>
#include <memory>
#include <optional>

#include "platform/player/MprisCommands.h"
#include "platform/player/MprisPlayerState.h"
#include "platform/services/PlayerApplication.h"

namespace platform {

class MprisPlayer;
class MprisPlayerRegistry;

// One scripting object for a player on the bus. Every request is answered at once from what the
// bridge has seen of the bus, never by waiting for the player: the first request other than
// isRunning() and identity() takes the bridge's last known state, with the position moved on to
// that moment, and every later request of this object is answered from that snapshot. Asking for
// the position also asks the player for a fresh reading, without waiting, for the queries after
// it. A player not heard from yet, or gone, reads as stopped with no track. The commands are sent
// without waiting for an answer, so a player that hangs holds up nobody.
class MprisPlayerApplication : public PlayerApplication {
 public:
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
  bool canRaise() override;
  void playPause() override;
  void previousTrack() override;
  void nextTrack() override;
  bool canControl() override;
  bool canSeek() override;
  std::optional<double> announcedVolume() override;
  void setVolume(double volume, std::function<void()> done) override;
  void seekBy(std::int64_t microseconds, std::function<void()> done) override;
  void skipTrack(bool forward, std::function<void()> done) override;

 private:
  const MprisPlayerState& snapshot();
  // The appearance of the player this object was made for, null once it has gone.
  MprisPlayer* player() const;
  // What the bridge last heard from it; the default state when it has heard nothing or the player
  // has gone.
  MprisPlayerState announced() const;

  QString mBusName;
  std::weak_ptr<MprisPlayerRegistry> mPlayers;
  MprisCommands mCommands;
  // Which appearance of the player this object was made for.
  std::uint64_t mSerial = 0;
  std::optional<MprisPlayerState> mSnapshot;
  std::int64_t mSnapshotPosition = 0;
  std::shared_ptr<PlayerTrack> mTrack;
};

}  // namespace platform
