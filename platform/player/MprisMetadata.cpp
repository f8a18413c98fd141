/*
 * Reduces a player's loosely typed metadata to a small value that can be compared and asked
 * whether it describes a stream. DBusValueReader picks out the wanted keys and converts their
 * values; the texts are then bounded, the artwork URL checked whole, and the length and track URL
 * turned into what isStream() needs. A field that cannot be read keeps its default and does not
 * stop the others.
 */
#include "platform/player/MprisMetadata.h"

#include <QUrl>
#include <algorithm>

#include "platform/player/BoundedText.h"
#include "platform/player/DBusValueReader.h"

namespace platform {

namespace {

const QString kTrackId = QStringLiteral("mpris:trackid");
const QString kTitle = QStringLiteral("xesam:title");
const QString kArtist = QStringLiteral("xesam:artist");
const QString kAlbum = QStringLiteral("xesam:album");
const QString kNowPlaying = QStringLiteral("vlc:nowplaying");
const QString kLength = QStringLiteral("mpris:length");
const QString kUrl = QStringLiteral("xesam:url");
const QString kArtUrl = QStringLiteral("mpris:artUrl");

// Keeps absent apart from empty: only a value that cannot be read as text gives nullopt.
std::optional<std::string> boundedText(const QVariantMap& map, const QString& key) {
  const auto text = DBusValueReader::text(map.value(key));
  if (!text) return std::nullopt;
  return BoundedText::from(*text);
}

std::optional<std::string> readArtworkURL(const QVariantMap& map) {
  const auto url = DBusValueReader::text(map.value(kArtUrl));
  // Counted in UTF-16 units before the scan and conversion: 8192 pass, 8193 do not.
  if (!url || url->isEmpty() || url->size() > MprisMetadata::kMaxArtworkURLLength) {
    return std::nullopt;
  }
  const bool control = std::any_of(url->begin(), url->end(), [](QChar c) {
    return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
           c.category() == QChar::Separator_Paragraph;
  });
  if (control) return std::nullopt;
  const QByteArray utf8 = url->toUtf8();
  return std::string(utf8.constData(), std::size_t(utf8.size()));
}

}  // namespace

MprisMetadata MprisMetadata::fromVariant(const QVariant& metadata) {
  MprisMetadata result;
  // A key missing from this list is never read, so a new field must be named here as well as
  // looked up below.
  const auto map = DBusValueReader::map(
      metadata, {kTrackId, kTitle, kArtist, kAlbum, kNowPlaying, kLength, kUrl, kArtUrl});
  if (!map) return result;

  const auto trackId = DBusValueReader::text(map->value(kTrackId));
  // Only this flag is kept, so two tracks that differ in nothing but their ids compare equal.
  result.mHasTrackId = trackId && !trackId->isEmpty() &&
                       *trackId != QLatin1String("/org/mpris/MediaPlayer2/TrackList/NoTrack");
  result.mTitle = boundedText(*map, kTitle);
  // A list of artists reads as one text, joined.
  result.mArtist = boundedText(*map, kArtist);
  result.mAlbum = boundedText(*map, kAlbum);
  result.mStreamTitle = boundedText(*map, kNowPlaying);
  // isStream() asks only whether a value is there, so an empty one would count as a stream.
  if (result.mStreamTitle && result.mStreamTitle->empty()) result.mStreamTitle.reset();
  result.mArtworkURL = readArtworkURL(*map);
  // MPRIS gives the length in microseconds.
  const auto length = DBusValueReader::integer(map->value(kLength));
  // 215000000 becomes 215.0; zero or a negative length stays 0, meaning unknown.
  if (length && *length > 0) result.mLengthSeconds = double(*length) / 1e6;
  if (const auto url = DBusValueReader::text(map->value(kUrl))) {
    const QUrl location(*url);
    // Tested before the host, since a file URL may name a host too. A bare path is neither and
    // stays Unknown.
    if (location.isLocalFile()) {
      result.mLocation = Location::LocalFile;
    } else if (!location.host().isEmpty()) {
      result.mLocation = Location::Network;
    }
  }
  return result;
}

bool MprisMetadata::isStream() const {
  // Comes first, so a local file with a now-playing line is still no stream. An Unknown location
  // needs that line to count as one.
  if (mLocation == Location::LocalFile) return false;
  return mStreamTitle.has_value() || (mLocation == Location::Network && mLengthSeconds <= 0);
}

}  // namespace platform
