#pragma once

#include <QVariant>
#include <optional>
#include <string>

namespace platform {

// The fields of an MPRIS Metadata map that the panel shows, each a bounded text or absent:
// title, artists joined with ", ", album, a stream's now-playing line, and the length.
class MprisMetadata {
 public:
  // No track.
  MprisMetadata() = default;
  // Reads a Metadata value as it came off the bus; an unreadable one is no track.
  static MprisMetadata fromVariant(const QVariant& metadata);

  // A track is there when it has a title or a track id other than MPRIS's "no track".
  bool hasTrack() const { return mTitle.has_value() || mHasTrackId; }
  const std::optional<std::string>& title() const { return mTitle; }
  const std::optional<std::string>& artist() const { return mArtist; }
  const std::optional<std::string>& album() const { return mAlbum; }
  const std::optional<std::string>& streamTitle() const { return mStreamTitle; }
  // Seconds; 0 when unknown.
  double lengthSeconds() const { return mLengthSeconds; }

  bool operator==(const MprisMetadata&) const = default;

 private:
  bool mHasTrackId = false;
  std::optional<std::string> mTitle, mArtist, mAlbum, mStreamTitle;
  double mLengthSeconds = 0;
};

}  // namespace platform
