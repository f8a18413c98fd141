#pragma once

#include <QVariant>
#include <optional>
#include <string>

namespace platform {

// The fields of an MPRIS Metadata map that the panel shows, each a bounded text or absent: title,
// artists joined with ", ", album, a stream's now-playing line, the cover's URL and the length; and
// whether the track is a stream. Only those keys are read. A text the player gives as empty stays
// empty, except the now-playing line: players leave it empty between songs and off streams, and an
// empty stream title would put an empty title on the panel in place of the track's name.
class MprisMetadata {
 public:
  // Room for any path a file system takes, percent-encoded.
  static constexpr qsizetype kMaxArtworkURLLength = 8192;

  // No track.
  MprisMetadata() = default;
  // Reads a Metadata value as it came off the bus; an unreadable one is no track.
  static MprisMetadata fromVariant(const QVariant& metadata);

  // A track is there when it has a title or a track id other than MPRIS's "no track"; an empty
  // title is what idle players send.
  bool hasTrack() const { return (mTitle && !mTitle->empty()) || mHasTrackId; }
  const std::optional<std::string>& title() const { return mTitle; }
  const std::optional<std::string>& artist() const { return mArtist; }
  const std::optional<std::string>& album() const { return mAlbum; }
  const std::optional<std::string>& streamTitle() const { return mStreamTitle; }
  // As the player gave it, whatever its scheme. One that is too long or holds control characters
  // is absent rather than cut or mended: that would name another file.
  const std::optional<std::string>& artworkURL() const { return mArtworkURL; }
  // Seconds; 0 when unknown.
  double lengthSeconds() const { return mLengthSeconds; }
  // A stream, whose now-playing line may change at any time: one with a now-playing line, or one
  // from a network location without a length; never a local file.
  bool isStream() const;

  bool operator==(const MprisMetadata&) const = default;

 private:
  enum class Location { Unknown, LocalFile, Network };

  bool mHasTrackId = false;
  std::optional<std::string> mTitle, mArtist, mAlbum, mStreamTitle, mArtworkURL;
  double mLengthSeconds = 0;
  Location mLocation = Location::Unknown;
};

}  // namespace platform
