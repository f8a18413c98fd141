/*
 * Turns the property map an MPRIS player sends into a plain value, and that value into the code
 * and record the rest of the program reads. A full reply and a change signal go through the same
 * merge, apply(): a reply is merged into a default state, a signal into the state already held. A
 * property missing from the map therefore reads as its default in the first case and keeps its old
 * value in the second. Values that cannot be read never stop the merge; each property has its own
 * fallback.
 */
#include "platform/player/MprisPlayerState.h"

#include <algorithm>

#include "platform/player/DBusValueReader.h"
#include "platform/services/PlayerApplication.h"
#include "platform/services/PlayerNotifications.h"

namespace platform {

namespace {

const QString kPlaybackStatus = QStringLiteral("PlaybackStatus");
const QString kMetadata = QStringLiteral("Metadata");
const QString kPosition = QStringLiteral("Position");
const QString kRate = QStringLiteral("Rate");
const QString kCanControl = QStringLiteral("CanControl");
const QString kCanPlay = QStringLiteral("CanPlay");
const QString kCanPause = QStringLiteral("CanPause");
const QString kCanGoPrevious = QStringLiteral("CanGoPrevious");
const QString kCanGoNext = QStringLiteral("CanGoNext");
const QString kCanSeek = QStringLiteral("CanSeek");
const QString kVolume = QStringLiteral("Volume");

// Anything but the three words reads as stopped.
std::optional<MprisPlayerState::Status> statusFrom(const QVariant& value) {
  // The comparison is exact and case-sensitive, so "playing" gives no status. The absent result
  // lets apply() tell an unreadable word from a real "Stopped" before it treats both as stopped.
  const auto text = DBusValueReader::text(value);
  if (text == QLatin1String("Playing")) return MprisPlayerState::Status::Playing;
  if (text == QLatin1String("Paused")) return MprisPlayerState::Status::Paused;
  if (text == QLatin1String("Stopped")) return MprisPlayerState::Status::Stopped;
  return std::nullopt;
}

}  // namespace

const QStringList& MprisPlayerState::propertyNames() {
  // Built on the first call from the constants above, which must be initialised by then, so it
  // should not be called while another file's statics are being set up.
  static const QStringList names{kPlaybackStatus, kMetadata, kPosition, kRate,
                                 kCanControl,     kCanPlay,  kCanPause, kCanGoPrevious,
                                 kCanGoNext,      kCanSeek,  kVolume};
  return names;
}

MprisPlayerState MprisPlayerState::fromProperties(const QVariantMap& properties,
                                                  QStringList* unreadable) {
  MprisPlayerState state;
  state.apply(properties, unreadable);
  return state;
}

std::optional<MprisPlayerState> MprisPlayerState::fromReply(const QDBusMessage& reply) {
  // An error reply can carry arguments too, so the type is checked as well; the second test keeps
  // constFirst() off an empty list.
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
    return std::nullopt;
  }
  const auto properties = DBusValueReader::map(reply.arguments().constFirst(), propertyNames());
  if (!properties) return std::nullopt;
  return fromProperties(*properties);
}

bool MprisPlayerState::apply(const QVariantMap& changed, QStringList* unreadable) {
  // Copied before any field is written, since the result compares the old state with the merged
  // one.
  const MprisPlayerState before = *this;
  const auto misread = [unreadable](const QString& name) {
    if (unreadable) unreadable->append(name);
  };
  if (const auto it = changed.find(kPlaybackStatus); it != changed.end()) {
    const auto status = statusFrom(*it);
    if (!status) misread(kPlaybackStatus);
    // An unreadable status overwrites the old one: a playing player that sends "Buffering" becomes
    // stopped, and the name is reported.
    mStatus = status.value_or(Status::Stopped);
  }
  if (const auto it = changed.find(kMetadata); it != changed.end()) {
    mMetadata = MprisMetadata::fromVariant(*it);
  }
  if (const auto it = changed.find(kPosition); it != changed.end()) {
    const auto position = DBusValueReader::integer(*it);
    if (!position) misread(kPosition);
    // A negative position is readable, so -5 becomes 0 without being reported.
    mPosition = std::max<std::int64_t>(0, position.value_or(0));
  }
  if (const auto it = changed.find(kRate); it != changed.end()) {
    const auto rate = DBusValueReader::number(*it);
    if (!rate) misread(kRate);
    mRate = rate.value_or(1.0);
  }
  // An unreadable answer leaves the ability as it was: a player that cannot say does not lose
  // its controls on one odd message.
  const auto ability = [&changed, &misread](const QString& name, bool& can) {
    const auto it = changed.find(name);
    if (it == changed.end()) return;
    const auto value = DBusValueReader::boolean(*it);
    if (!value) misread(name);
    // Passing the current value as the fallback is what keeps it.
    can = value.value_or(can);
  };
  ability(kCanControl, mCanControl);
  ability(kCanPlay, mCanPlay);
  ability(kCanPause, mCanPause);
  ability(kCanGoPrevious, mCanGoPrevious);
  ability(kCanGoNext, mCanGoNext);
  ability(kCanSeek, mCanSeek);
  if (const auto it = changed.find(kVolume); it != changed.end()) {
    const auto volume = DBusValueReader::number(*it);
    if (!volume) misread(kVolume);
    // Zero is a valid volume; a negative one is ignored unreported, leaving the last volume, or
    // none, in place.
    if (volume && *volume >= 0) mVolume = *volume;
  }
  // A new position, rate, ability or volume is stored yet gives false here.
  return !showsSameAs(before);
}

std::uint32_t MprisPlayerState::playerStateCode() const {
  switch (mStatus) {
    case Status::Playing:
      return kPlayerStatePlaying;
    case Status::Paused:
      return kPlayerStatePaused;
    case Status::Stopped:
      break;
  }
  return kPlayerStateStopped;
}

Dictionary MprisPlayerState::playerInfo() const {
  Dictionary info;
  switch (mStatus) {
    case Status::Playing:
      info.set(PlayerNotifications::kPlayerStateKey, "Playing");
      break;
    case Status::Paused:
      info.set(PlayerNotifications::kPlayerStateKey, "Paused");
      break;
    case Status::Stopped:
      info.set(PlayerNotifications::kPlayerStateKey, "Stopped");
      break;
  }
  const auto put = [&info](const char* key, const std::optional<std::string>& text) {
    // An absent field adds no key, so a reader can tell it from empty text.
    if (text) info.set(key, *text);
  };
  put(PlayerNotifications::kNameKey, mMetadata.title());
  put(PlayerNotifications::kArtistKey, mMetadata.artist());
  put(PlayerNotifications::kAlbumKey, mMetadata.album());
  put(PlayerNotifications::kStreamTitleKey, mMetadata.streamTitle());
  put(PlayerNotifications::kArtworkURLKey, mMetadata.artworkURL());
  return info;
}

}  // namespace platform
