#include "platform/player/MprisMetadata.h"

#include "platform/player/BoundedText.h"
#include "platform/player/DBusValueReader.h"

namespace platform {

namespace {

std::optional<std::string> boundedText(const QVariantMap& map, const char* key) {
  const auto text = DBusValueReader::text(map.value(QString::fromLatin1(key)));
  return text ? BoundedText::from(*text) : std::nullopt;
}

}  // namespace

MprisMetadata MprisMetadata::fromVariant(const QVariant& metadata) {
  MprisMetadata result;
  const auto map = DBusValueReader::map(metadata);
  if (!map) return result;

  const auto trackId = DBusValueReader::text(map->value(QStringLiteral("mpris:trackid")));
  result.mHasTrackId =
      trackId && *trackId != QLatin1String("/org/mpris/MediaPlayer2/TrackList/NoTrack");
  result.mTitle = boundedText(*map, "xesam:title");
  result.mArtist =
      BoundedText::from(DBusValueReader::texts(map->value(QStringLiteral("xesam:artist")))
                            .join(QStringLiteral(", ")));
  result.mAlbum = boundedText(*map, "xesam:album");
  result.mStreamTitle = boundedText(*map, "vlc:nowplaying");
  // MPRIS gives the length in microseconds.
  const auto length = DBusValueReader::integer(map->value(QStringLiteral("mpris:length")));
  if (length && *length > 0) result.mLengthSeconds = double(*length) / 1e6;
  return result;
}

}  // namespace platform
