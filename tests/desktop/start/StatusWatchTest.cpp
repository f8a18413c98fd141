/*
 * Checks the lines a StatusWatch gives out, first from a table of values and then over a private
 * bus. In the bus tests a RemoteControlService publishes what ValuesHandler tells, and the watch
 * hands lines, a refused reply or the service's going to the fixture's callbacks. These come
 * through the event loop, so each test turns the loop until the expected one has arrived before it
 * compares anything.
 */
#include "platform/desktop/start/StatusWatch.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <chrono>
#include <string>
#include <vector>

#include "platform/desktop/bus/RemoteControlService.h"
#include "platform/desktop/start/RemoteCall.h"
#include "tests/desktop/PrivateBusFixture.h"

namespace platform {
namespace {

QVariantMap values(const char* text, const char* title, const char* artist, const char* album,
                   const char* state, const char* player) {
  return {{QStringLiteral("Text"), QString::fromUtf8(text)},
          {QStringLiteral("Title"), QString::fromUtf8(title)},
          {QStringLiteral("Artist"), QString::fromUtf8(artist)},
          {QStringLiteral("Album"), QString::fromUtf8(album)},
          {QStringLiteral("State"), QString::fromUtf8(state)},
          {QStringLiteral("Player"), QString::fromUtf8(player)}};
}

TEST(StatusWatchLine, PlainIsTheStripsTextAndJsonIsWhatWaybarReads) {
  // The tooltip joins title, artist and album with an escaped line break and leaves out empty
  // ones: "Song", "Artist" and no album give two parts. State is lower-cased for the class, and an
  // empty or absent one gives "none". Control characters inside a value become spaces, so
  // "One\nTwo\tThree\x01" ends in a space and stays one line.
  const struct {
    const char* what;
    QVariantMap values;
    std::string plain;
    std::string json;
  } cases[] = {
      {"playing", values("Song \u2014 Artist", "Song", "Artist", "Album", "Playing", "mpv"),
       "Song \u2014 Artist",
       R"({"text":"Song — Artist","tooltip":"Song\nArtist\nAlbum","class":"playing","alt":"mpv"})"},
      {"paused, no album", values("Song", "Song", "Artist", "", "Paused", "vlc"), "Song",
       R"({"text":"Song","tooltip":"Song\nArtist","class":"paused","alt":"vlc"})"},
      {"stopped", values("", "", "", "", "Stopped", "mpv"), "",
       R"({"text":"","tooltip":"","class":"stopped","alt":"mpv"})"},
      {"no player", values("", "", "", "", "", ""), "",
       R"({"text":"","tooltip":"","class":"none","alt":""})"},
      {"nothing known", {}, "", R"({"text":"","tooltip":"","class":"none","alt":""})"},
      {"quotes and backslashes",
       values(R"(Say "Hi" \o/)", R"(Say "Hi" \o/)", "", "", "Playing", "mpv"), R"(Say "Hi" \o/)",
       R"({"text":"Say \"Hi\" \\o/","tooltip":"Say \"Hi\" \\o/","class":"playing","alt":"mpv"})"},
      {"control characters stay on one line",
       values("One\nTwo\tThree\x01", "One\nTwo", "", "", "Playing", "mp\"v"), "One Two Three ",
       R"({"text":"One Two Three ","tooltip":"One Two","class":"playing","alt":"mp\"v"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(StatusWatch::lineFor(c.values, false), c.plain);
    EXPECT_EQ(StatusWatch::lineFor(c.values, true), c.json);
  }
}

// Notes nothing but tells the values it is given.
class ValuesHandler : public RemoteControl::Handler {
 public:
  // Public, so that a test can change a value and then call valuesMayHaveChanged(). The text is
  // not built from title and artist, so a test has to set it along with them.
  std::string player = "mpv", title = "Song", text = "Song \u2014 Artist", artist = "Artist",
              album = "Album", state = "Playing";
  void playPause() override {}
  void nextTrack() override {}
  void previousTrack() override {}
  void nextPlayer() override {}
  std::string followedPlayer() const override { return player; }
  std::string shownTitle() const override { return title; }
  std::string shownArtist() const override { return artist; }
  std::string shownAlbum() const override { return album; }
  std::string shownText() const override { return text; }
  std::string playbackState() const override { return state; }
};

class StatusWatchTest : public test::PrivateBusFixture {
 protected:
  std::vector<std::string> lines;
  // The whole reply is kept, since RemoteCall::statusOf() makes the exit status and the message
  // from it.
  std::optional<QDBusMessage> refused;
  int gone = 0;
  std::unique_ptr<StatusWatch> makeWatch() {
    // The false asks for plain lines. The callbacks hold the fixture's this, so a watch must be
    // gone before the fixture is; the tests keep it in a local variable.
    return std::make_unique<StatusWatch>(
        connect(), false, [this](const std::string& line) { lines.push_back(line); },
        [this](const QDBusMessage& reply) { refused = reply; }, [this] { ++gone; });
  }
};

TEST_F(StatusWatchTest, WithNoLyrabarRunningItSaysWhy) {
  const std::unique_ptr<StatusWatch> watch = makeWatch();
  watch->start();
  ASSERT_TRUE(test::pollEventLoop([&] { return refused.has_value(); }));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RemoteCall::statusOf(connect(), *refused), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "lyrabar: Lyrabar is not running in this session\n");
  EXPECT_TRUE(lines.empty());
}

TEST_F(StatusWatchTest, ALineForWhatIsShownAndEachChangeOfItUntilLyrabarGoes) {
  // Declared before the service, which is given a pointer to remote, so that both are still there
  // when it is destroyed.
  RemoteControl remote;
  ValuesHandler handler;
  remote.setHandler(&handler);
  auto service =
      std::make_unique<RemoteControlService>(RemoteControlService::Commands{[] {}, &remote, ":7"});
  QDBusConnection served = connect();
  ASSERT_EQ(service->publish(served, std::chrono::seconds(2)), RemoteControlService::Claim::Ours);

  const std::unique_ptr<StatusWatch> watch = makeWatch();
  watch->start();
  ASSERT_TRUE(test::pollEventLoop([&] { return !lines.empty(); }));
  EXPECT_EQ(lines, std::vector<std::string>{"Song \u2014 Artist"});

  // A change the line does not show prints nothing; the next line is the next change.
  handler.album = "Other Album";
  remote.valuesMayHaveChanged();
  // The condition is never true, so this turns the loop for the full 50 ms and gives an unwanted
  // line time to arrive.
  test::pollEventLoop([] { return false; }, std::chrono::milliseconds(50));
  handler.title = "Next";
  handler.text = "Next \u2014 Artist";
  remote.valuesMayHaveChanged();
  ASSERT_TRUE(test::pollEventLoop([&] { return lines.size() == 2; }));
  // Had the album's change printed a line, it would stand here with the old text.
  EXPECT_EQ(lines[1], "Next \u2014 Artist");

  EXPECT_EQ(gone, 0);
  service.reset();
  // The connection in served is still open, so the name is released by hand, as closing it would
  // do.
  served.unregisterService(RemoteControlService::serviceName());
  ASSERT_TRUE(test::pollEventLoop([&] { return gone == 1; }));
  EXPECT_EQ(lines.size(), 2u);
  // A service that goes away is told through gone alone, not as a refusal.
  EXPECT_FALSE(refused);
}

}  // namespace
}  // namespace platform
