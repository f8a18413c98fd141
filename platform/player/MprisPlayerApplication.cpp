#include "platform/player/MprisPlayerApplication.h"

#include <QDBusMessage>

#include "platform/player/MprisPlayerRegistry.h"
#include "platform/player/MprisPlayerTrack.h"
#include "platform/player/MprisProtocol.h"

namespace platform {

MprisPlayerApplication::MprisPlayerApplication(QDBusConnection connection, QString busName,
                                               std::weak_ptr<MprisPlayerRegistry> players)
    : mConnection(std::move(connection)),
      mBusName(std::move(busName)),
      mPlayers(std::move(players)),
      mCommands(mConnection, mPlayers) {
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

const MprisPlayerState& MprisPlayerApplication::snapshot() {
  if (mSnapshot) return *mSnapshot;
  mSnapshot.emplace();
  // A player known to be gone is not worth the wait.
  if (!isRunning()) return *mSnapshot;
  const QDBusMessage reply =
      mConnection.call(MprisProtocol::getPlayerProperties(mBusName), QDBus::Block, kQueryTimeoutMs);
  if (auto state = MprisPlayerState::fromReply(reply)) {
    mSnapshot = std::move(*state);
    if (const auto players = mPlayers.lock()) players->offerState(mBusName, mSerial, *mSnapshot);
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
  // Whole seconds, cut toward zero.
  return snapshot().positionMicroseconds() / 1000000;
}

MprisPlayerState MprisPlayerApplication::announced() const {
  const auto players = mPlayers.lock();
  const MprisPlayerRegistry::Player* player = players ? players->find(mBusName) : nullptr;
  if (!player || player->serial() != mSerial || !player->state()) return MprisPlayerState();
  return *player->state();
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

void MprisPlayerApplication::playPause() {
  mCommands.playPause(mBusName);
}

void MprisPlayerApplication::previousTrack() {
  mCommands.previous(mBusName);
}

void MprisPlayerApplication::nextTrack() {
  mCommands.next(mBusName);
}

}  // namespace platform
