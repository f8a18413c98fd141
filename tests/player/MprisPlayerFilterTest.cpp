/*
 * Checks from both sides how filters and bus names fit together: matches() decides whether a bus
 * name passes a filter, and playerName() turns a bus name into a short name that passes as one. A
 * full bus name or a name with spaces around it serves as a filter too. An absent and an empty
 * filter behave alike.
 */
#include <gtest/gtest.h>

#include "platform/player/MprisPlayerFilter.h"

namespace platform {
namespace {

TEST(MprisPlayerFilterTest, MatchesTheNamedPlayerAndItsInstances) {
  struct Case {
    std::optional<std::string> filter;
    const char* busName;
    bool matches;
  };
  // A dot must follow the name for an instance to match: "mpv" takes "mpv.instance1234" but not
  // "mpvx". Case counts, and the MPRIS prefix with nothing after it is no player.
  const Case cases[] = {
      {"mpv", "org.mpris.MediaPlayer2.mpv", true},
      {"mpv", "org.mpris.MediaPlayer2.mpv.instance1234", true},
      {"mpv", "org.mpris.MediaPlayer2.mpvx", false},
      {"mpv", "org.mpris.MediaPlayer2.vlc", false},
      {"mpv", "org.mpris.MediaPlayer2.MPV", false},
      {"mpv", "org.example.mpv", false},
      {" vlc ", "org.mpris.MediaPlayer2.vlc", true},
      {"org.mpris.MediaPlayer2.vlc", "org.mpris.MediaPlayer2.vlc", true},
      {std::nullopt, "org.mpris.MediaPlayer2.anything", true},
      {"", "org.mpris.MediaPlayer2.anything", true},
      {std::nullopt, "org.mpris.MediaPlayer2", false},
      {std::nullopt, "org.mpris.MediaPlayer2.", false},
      {std::nullopt, "org.freedesktop.DBus", false},
      // A proxy that shows another player again, unless asked for.
      {std::nullopt, "org.mpris.MediaPlayer2.playerctld", false},
      {"", "org.mpris.MediaPlayer2.playerctld", false},
      {"playerctld", "org.mpris.MediaPlayer2.playerctld", true},
      {std::nullopt, "org.mpris.MediaPlayer2.playerctldx", true},
  };
  for (const Case& c : cases) {
    // An absent filter shows as "(none)" in the trace, which tells its rows from those with an
    // empty one.
    SCOPED_TRACE(c.filter.value_or("(none)") + " / " + c.busName);
    EXPECT_EQ(MprisPlayerFilter(c.filter).matches(QString::fromLatin1(c.busName)), c.matches);
  }
}

TEST(MprisPlayerFilterTest, NamesPlayersTheWayTheFilterTakesThem) {
  struct Case {
    const char* busName;
    const char* name;
  };
  // Only an instance part that follows a name is dropped: "vlc.instance7389" becomes "vlc", while
  // "KDE.Player" keeps its dot and "instance5" stays whole, since nothing would be left of it.
  const Case cases[] = {
      {"org.mpris.MediaPlayer2.mpv", "mpv"},
      {"org.mpris.MediaPlayer2.vlc.instance7389", "vlc"},
      {"org.mpris.MediaPlayer2.firefox.instance_1_84", "firefox"},
      {"org.mpris.MediaPlayer2.KDE.Player", "KDE.Player"},
      {"org.mpris.MediaPlayer2.instance5", "instance5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.busName);
    const QString busName = QString::fromLatin1(c.busName);
    const std::string name = MprisPlayerFilter::playerName(busName);
    EXPECT_EQ(name, c.name);
    // Handed back as a filter, the name finds the player again.
    EXPECT_TRUE(MprisPlayerFilter(name).matches(busName));
    EXPECT_EQ(MprisPlayerFilter(name).suffix(), name);
  }
  // Blanks are trimmed away, and what is then empty gives no suffix at all rather than an empty
  // one.
  EXPECT_EQ(MprisPlayerFilter(" ").suffix(), std::nullopt);
  EXPECT_EQ(MprisPlayerFilter("org.mpris.MediaPlayer2.vlc").suffix(), "vlc");
}

}  // namespace
}  // namespace platform
