#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Dictionary.h"
#include "platform/services/PlayerNotifications.h"

// What the player is doing and what it plays, for one update: a record keyed by text, or absent
// when no player runs. Every lookup in an absent record, or of a value of another type than the
// one asked for, yields absent.
class TrackInfo {
 public:
  // The absent record.
  TrackInfo() = default;
  explicit TrackInfo(platform::Dictionary entries) : mEntries(std::move(entries)) {}
  explicit TrackInfo(std::optional<platform::Dictionary> entries) : mEntries(std::move(entries)) {}

  bool isAbsent() const { return !mEntries.has_value(); }
  const platform::Dictionary* entries() const { return mEntries ? &*mEntries : nullptr; }

  std::optional<std::string> text(std::string_view key) const;
  std::optional<std::int64_t> integer(std::string_view key) const;
  std::optional<double> real(std::string_view key) const;

  // The record's values by name, so that a key cannot be misspelt.
  using Keys = platform::PlayerNotifications;
  std::optional<std::string> playerState() const { return text(Keys::kPlayerStateKey); }
  std::optional<std::string> name() const { return text(Keys::kNameKey); }
  std::optional<std::string> artist() const { return text(Keys::kArtistKey); }
  std::optional<std::string> album() const { return text(Keys::kAlbumKey); }
  std::optional<std::string> streamTitle() const { return text(Keys::kStreamTitleKey); }
  std::optional<std::string> artworkURL() const { return text(Keys::kArtworkURLKey); }
  std::optional<std::int64_t> playerPosition() const { return integer(Keys::kPlayerPositionKey); }
  std::optional<double> duration() const { return real(Keys::kDurationKey); }

 private:
  std::optional<platform::Dictionary> mEntries;
};
