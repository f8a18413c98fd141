/*
 * Puts metadata maps through MprisMetadata::fromVariant and checks two things read from them:
 * whether the track counts as a stream, and which cover URL is kept. Both tests are tables whose
 * label goes into the trace, so a failure names its row.
 */
#include <gtest/gtest.h>

#include "platform/player/MprisMetadata.h"

namespace platform {
namespace {

TEST(MprisMetadataTest, AStreamHasANowPlayingLineOrANetworkLocationWithoutLength) {
  struct Case {
    const char* label;
    QVariantMap metadata;
    bool stream;
  };
  // In microseconds, so 215 s. Its presence is what makes a network location count as an ordinary
  // track.
  const QVariant length = qlonglong(215000000);
  // A file location outweighs a now-playing line, and an empty line counts as none.
  const Case cases[] = {
      {"now-playing line", {{"vlc:nowplaying", "Band - Tune"}}, true},
      {"empty now-playing line", {{"vlc:nowplaying", ""}}, false},
      {"network location, no length", {{"xesam:url", "https://radio.example/one"}}, true},
      {"network location with a length",
       {{"xesam:url", "https://radio.example/one.ogg"}, {"mpris:length", length}},
       false},
      {"local file with a now-playing line",
       {{"xesam:url", "file:///music/a.ogg"}, {"vlc:nowplaying", "Band - Tune"}},
       false},
      {"local file without length", {{"xesam:url", "file:///music/a.ogg"}}, false},
      {"no location, no length", {{"xesam:title", "Song"}}, false},
      {"a location without a host", {{"xesam:url", "cdda:///1"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(MprisMetadata::fromVariant(c.metadata).isStream(), c.stream);
  }
}

TEST(MprisMetadataTest, TheCoverURLIsKeptAsGivenOrNotAtAll) {
  struct Case {
    const char* label;
    // A variant rather than a string, so that a row can also hand in a value of another type, as
    // the last one does.
    QVariant url;
    std::optional<std::string> expected;
  };
  const QString longest = "file:///" + QString(MprisMetadata::kMaxArtworkURLLength - 8, u'a');
  const Case cases[] = {
      {"file", "file:///m/%C3%A9/c.jpg", "file:///m/%C3%A9/c.jpg"},
      {"any scheme", "data:image/png;base64,AAAA", "data:image/png;base64,AAAA"},
      {"not percent-encoded", QString::fromUtf8("file:///m/é d/c.jpg"), "file:///m/é d/c.jpg"},
      {"at the bound", longest, longest.toStdString()},
      // Cut or mended, it would name another file.
      {"over the bound", longest + "b", std::nullopt},
      {"a line break", "file:///m/a\nb.jpg", std::nullopt},
      {"empty", "", std::nullopt},
      {"not text", QVariantMap{{"url", "file:///c.jpg"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto metadata = MprisMetadata::fromVariant(QVariantMap{{"mpris:artUrl", c.url}});
    // Compares optionals: a refused URL must be absent, not an empty string.
    EXPECT_EQ(metadata.artworkURL(), c.expected);
  }
}

}  // namespace
}  // namespace platform
