/*
 * Answers questions about one player from what the registry holds, and passes commands on to
 * mCommands. There are two reading paths: snapshot() copies state, position and track once and
 * keeps them for the life of this object, while announced() looks at the registry again on each
 * call. Both go through player(), which compares serials, so a player that left and came back
 * under the same bus name reads as gone here. isRunning(), identity(), canRaise() and the commands
 * go by the bus name alone.
 */
#include "platform/player/MprisPlayerApplication.h"

#include "platform/player/MprisPlayerRegistry.h"
#include "platform/player/MprisPlayerTrack.h"
#include "platform/player/MprisProtocol.h"

namespace platform {

MprisPlayerApplication::MprisPlayerApplication(QDBusConnection connection, QString busName,
                                               std::weak_ptr<MprisPlayerRegistry> players)
    : mBusName(std::move(busName)),
      mPlayers(std::move(players)),
      mCommands(std::move(connection), mPlayers) {
  // mSerial stays 0 when the registry is gone or does not know the name. The registry counts up
  // before it hands out a serial, so the first is 1 and 0 matches no player that appears later.
  const auto registry = mPlayers.lock();
  const MprisPlayerRegistry::Player* player = registry ? registry->find(mBusName) : nullptr;
  if (player) mSerial = player->serial();
}

bool MprisPlayerApplication::isRunning() {
  const auto players = mPlayers.lock();
  return players && players->contains(mBusName);
}

std::optional<std::string> MprisPlayerApplication::identity() {
  const auto players = mPlayers.lock();
  const MprisPlayerRegistry::Player* player = players ? players->find(mBusName) : nullptr;
  if (!player) return std::nullopt;
  return player->root().identity();
}

// The registry owns the result and the lock on it ends here, so the pointer is for use within the
// current call and must not be stored.
MprisPlayer* MprisPlayerApplication::player() const {
  const auto players = mPlayers.lock();
  MprisPlayer* player = players ? players->find(mBusName) : nullptr;
  return player && player->serial() == mSerial ? player : nullptr;
}

const MprisPlayerState& MprisPlayerApplication::snapshot() {
  if (mSnapshot) return *mSnapshot;
  const MprisPlayer* known = player();
  if (known && known->state()) {
    mSnapshot = *known->state();
    mSnapshotPosition = known->positionMicroseconds();
  } else {
    // An empty state is kept as well: a first reply that arrives later does not change the answers
    // of this object, and the position stays 0.
    mSnapshot.emplace();
  }
  if (mSnapshot->metadata().hasTrack()) {
    mTrack = std::make_shared<MprisPlayerTrack>(mSnapshot->metadata(), mCommands, mBusName);
  }
  return *mSnapshot;
}

std::uint32_t MprisPlayerApplication::playerState() {
  return snapshot().playerStateCode();
}

std::shared_ptr<PlayerTrack> MprisPlayerApplication::currentTrack() {
  snapshot();
  return mTrack;
}

std::optional<std::string> MprisPlayerApplication::currentStreamTitle() {
  return snapshot().metadata().streamTitle();
}

std::int64_t MprisPlayerApplication::playerPosition() {
  snapshot();
  // The reading asked for here reaches the live player, not mSnapshotPosition, so repeated calls
  // on this object return the same number. With 61900000 in the snapshot that is 61.
  if (MprisPlayer* known = player()) known->readPosition();
  // Whole seconds, cut toward zero.
  return mSnapshotPosition / 1000000;
}

MprisPlayerState MprisPlayerApplication::announced() const {
  const MprisPlayer* known = player();
  return known && known->state() ? *known->state() : MprisPlayerState();
}

std::uint32_t MprisPlayerApplication::announcedPlayerState() {
  return announced().playerStateCode();
}

bool MprisPlayerApplication::canPlay() {
  return announced().canPlay();
}

bool MprisPlayerApplication::canPause() {
  return announced().canPause();
}

bool MprisPlayerApplication::canGoPrevious() {
  return announced().canGoPrevious();
}

bool MprisPlayerApplication::canGoNext() {
  return announced().canGoNext();
}

// Goes by the registry's rule, under which a player that has not said whether it can raise counts
// as able to.
bool MprisPlayerApplication::canRaise() {
  const auto players = mPlayers.lock();
  return players && players->mayRaise(mBusName);
}

void MprisPlayerApplication::playPause() {
  mCommands.playPause(mBusName);
}

void MprisPlayerApplication::previousTrack() {
  mCommands.previous(mBusName);
}

void MprisPlayerApplication::nextTrack() {
  mCommands.next(mBusName);
}

bool MprisPlayerApplication::canControl() {
  return announced().canControl();
}

bool MprisPlayerApplication::canSeek() {
  return announced().canSeek();
}

std::optional<double> MprisPlayerApplication::announcedVolume() {
  return announced().volume();
}

void MprisPlayerApplication::setVolume(double volume, std::function<void()> done) {
  mCommands.setVolume(mBusName, volume, std::move(done));
}

void MprisPlayerApplication::seekBy(std::int64_t microseconds, std::function<void()> done) {
  mCommands.seek(mBusName, microseconds, std::move(done));
}

void MprisPlayerApplication::skipTrack(bool forward, std::function<void()> done) {
  mCommands.skip(mBusName, forward, std::move(done));
}

}  // namespace platform
