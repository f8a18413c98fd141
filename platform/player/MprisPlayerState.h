#pragma once

#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <optional>

#include "platform/foundation/Dictionary.h"
#include "platform/player/MprisMetadata.h"

namespace platform {

// One player as the panel sees it at one moment: playback status, track metadata and position,
// and what it can be asked to do, read from the properties of MPRIS's Player interface. The
// default is a stopped player with no track that can do nothing, which is also how a player that
// does not answer reads.
class MprisPlayerState {
 public:
  enum class Status { Stopped, Playing, Paused };

  MprisPlayerState() = default;
  // The properties it reads; a reader may leave all others unread.
  static const QStringList& propertyNames();
  // unreadable, when given, gets the names of properties whose values could not be read.
  static MprisPlayerState fromProperties(const QVariantMap& properties,
                                         QStringList* unreadable = nullptr);
  // The state in a reply to Properties.GetAll; absent when the call failed or the reply is
  // not a property map.
  static std::optional<MprisPlayerState> fromReply(const QDBusMessage& reply);

  // Takes in the properties a PropertiesChanged signal carries. True when the status or the
  // track changed, the only changes the panel shows.
  bool apply(const QVariantMap& changed, QStringList* unreadable = nullptr);

  // Whether the two show the same on the panel: status and track, not position.
  bool showsSameAs(const MprisPlayerState& other) const {
    return mStatus == other.mStatus && mMetadata == other.mMetadata;
  }

  Status status() const { return mStatus; }
  const MprisMetadata& metadata() const { return mMetadata; }
  // The position as last read, and the speed it moves at while playing (1 when not said).
  std::int64_t positionMicroseconds() const { return mPosition; }
  double rate() const { return mRate; }
  // A player that says it cannot be controlled can do none of these, whatever else it says.
  bool canPlay() const { return mCanControl && mCanPlay; }
  bool canPause() const { return mCanControl && mCanPause; }
  bool canGoPrevious() const { return mCanControl && mCanGoPrevious; }
  bool canGoNext() const { return mCanControl && mCanGoNext; }
  bool canControl() const { return mCanControl; }
  bool canSeek() const { return mCanControl && mCanSeek; }
  // From 0 up, 1 being full volume; absent until the player has said.
  std::optional<double> volume() const { return mVolume; }
  // kPlayerStatePlaying, kPlayerStatePaused or kPlayerStateStopped.
  std::uint32_t playerStateCode() const;
  // The payload of a player-info notification; absent fields are left out.
  Dictionary playerInfo() const;

 private:
  Status mStatus = Status::Stopped;
  MprisMetadata mMetadata;
  std::int64_t mPosition = 0;
  double mRate = 1.0;
  // CanControl is fixed for the player's life, so many never send it; silence is not a no.
  bool mCanControl = true;
  bool mCanPlay = false;
  bool mCanPause = false;
  bool mCanGoPrevious = false;
  bool mCanGoNext = false;
  bool mCanSeek = false;
  std::optional<double> mVolume;
};

}  // namespace platform
