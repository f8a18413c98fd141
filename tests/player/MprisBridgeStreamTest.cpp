/*
 * Runs the bridge against a fake player on the bus and checks when it reads the player again of
 * its own accord. Each test starts the fake first, then the bridge, waits for the first post and
 * then alters the fake's metadata or status. The outcome is seen in the posts, in rereadsStream()
 * and in the fake's count of GetAll calls, so a test pumps the event loop until a change has
 * arrived before it checks that nothing more happens.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "BridgeFixture.h"

namespace platform::test {
namespace {

using namespace std::chrono_literals;

// Players often change a stream's now-playing line without a signal; the bridge reads the
// followed player again while it plays one, and only then.
class StreamTest : public BridgeFixture {
 protected:
  static QVariantMap radio(const char* nowPlaying) {
    return {{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/track/radio"))},
            {"xesam:title", "Radio One"},
            {"xesam:url", "http://radio.example/one"},
            {"vlc:nowplaying", nowPlaying}};
  }

  static QVariantMap localFile() {
    QVariantMap metadata = track("Sine Study");
    metadata.insert("xesam:url", "file:///music/sine.ogg");
    metadata.insert("mpris:length", qlonglong(60000000));
    return metadata;
  }

  void startReading() {
    startBridge();
    // Short enough that several readings fit well within the five-second limit of a poll.
    bridge->setStreamRereadInterval(20ms);
  }

  // Empty before the first post, so a polling condition may call it at any time. Only the latest
  // info counts.
  std::optional<std::string> lastStreamTitle() const {
    const auto infos = playerInfos();
    if (infos.empty()) return std::nullopt;
    return infos.back().text("Stream Title");
  }
};

TEST_F(StreamTest, ANewSongShowsWithoutASignalAndOnlyNewsIsPosted) {
  FakeMprisPlayer fake(busName("radio"), player("Playing", radio("Band - First")));
  startReading();
  ASSERT_TRUE(waitForPosts(1));
  EXPECT_EQ(lastStreamTitle(), "Band - First");
  EXPECT_TRUE(bridge->rereadsStream());

  // set() makes the silent change, which only a new reading can find; change(), further down,
  // makes the announced one.
  fake.set({{"Metadata", radio("Band - Second")}});
  ASSERT_TRUE(pollEventLoop([&] { return lastStreamTitle() == "Band - Second"; }));
  EXPECT_EQ(posts.size(), 2u);

  // Readings that find the same song post nothing.
  const int calls = fake.callCount("GetAll");
  // Three more calls prove that readings went on. Without this wait, an unchanged number of posts
  // could just mean that no reading had taken place.
  ASSERT_TRUE(pollEventLoop([&] { return fake.callCount("GetAll") >= calls + 3; }));
  settle(fake);
  EXPECT_EQ(posts.size(), 2u);

  // Paused, it is left alone.
  fake.change({{"PlaybackStatus", "Paused"}});
  ASSERT_TRUE(pollEventLoop([&] { return playerInfos().back().text("Player State") == "Paused"; }));
  EXPECT_FALSE(bridge->rereadsStream());
  // A reading sent before the pause was heard may still be answered; none follows it.
  settle(fake);
  // Counted after the first settle, so that a late answer is already in the number the second
  // settle is compared with.
  const int paused = fake.callCount("GetAll");
  settle(fake);
  EXPECT_EQ(fake.callCount("GetAll"), paused);
  EXPECT_FALSE(bridge->rereadsStream());
}

TEST_F(StreamTest, ReadingStopsForALocalFileAndWhenThePlayerLeaves) {
  FakeMprisPlayer fake(busName("mixed"), player("Playing", localFile()));
  startReading();
  ASSERT_TRUE(waitForPosts(1));
  settle(fake);
  EXPECT_FALSE(bridge->rereadsStream());
  // The one call is the bridge's first reading of the player; a local file adds none.
  EXPECT_EQ(fake.callCount("GetAll"), 1);

  fake.change({{"Metadata", radio("Band - Tune")}});
  ASSERT_TRUE(pollEventLoop([&] { return lastStreamTitle() == "Band - Tune"; }));
  EXPECT_TRUE(bridge->rereadsStream());

  fake.change({{"Metadata", localFile()}});
  ASSERT_TRUE(pollEventLoop([&] { return playerInfos().back().text("Name") == "Sine Study"; }));
  EXPECT_FALSE(bridge->rereadsStream());

  // Rereading has to be on again before the player quits, or the false at the end could still come
  // from the local file.
  fake.change({{"Metadata", radio("Band - Tune")}});
  ASSERT_TRUE(pollEventLoop([&] { return bridge->rereadsStream(); }));
  fake.quit();
  ASSERT_TRUE(pollEventLoop([&] { return !bridge->followedPlayer(); }));
  EXPECT_FALSE(bridge->rereadsStream());
}

}  // namespace
}  // namespace platform::test
