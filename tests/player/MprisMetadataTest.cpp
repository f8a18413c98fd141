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
  const QVariant length = qlonglong(215000000);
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

}  // namespace
}  // namespace platform
