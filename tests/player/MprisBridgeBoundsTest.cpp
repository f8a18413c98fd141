#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <cstdlib>
#include <fstream>
#include <string>

#include "BridgeFixture.h"
#include "platform/player/DBusValueReader.h"
#include "platform/services/PlayerApplication.h"

namespace platform::test {
namespace {

// What any player may send costs the panel a bounded amount of work.
using BoundsTest = BridgeFixture;

TEST_F(BoundsTest, OneFetchAtATimeAndTheLastStateWins) {
  FakeMprisPlayer fake(busName("flood"), player("Playing", track("First")));
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  ASSERT_EQ(fake.callCount("GetAll"), 1);

  // The player is slow to answer, and meanwhile says again and again that its state is stale,
  // or tells the new state outright.
  fake.setReplies(FakeMprisPlayer::Replies::Hold);
  for (int i = 0; i < 300; ++i) {
    const QVariantMap metadata = track(QStringLiteral("Track %1").arg(i));
    fake.set({{"Metadata", metadata}});
    if (i % 2 == 0) {
      fake.announce({}, {"Metadata"});
    } else {
      fake.announce({{"Metadata", metadata}});
    }
  }
  drain(fake.busName());  // the bridge has heard every signal
  settle(fake);           // and the player every call they made
  EXPECT_EQ(fake.callCount("GetAll"), 2);

  // The answer it held may be older than the news that came after it: exactly one more fetch.
  fake.set({{"Metadata", track("Last")}});
  fake.setReplies(FakeMprisPlayer::Replies::Answer);
  ASSERT_TRUE(pollEventLoop([&] { return playerInfos().back() == info("Playing", "Last"); }));
  settle(fake);
  EXPECT_EQ(fake.callCount("GetAll"), 3);
  EXPECT_EQ(playerInfos().back(), info("Playing", "Last"));
}

TEST_F(BoundsTest, StartUpAsksThePlayerOnceAndTheFirstQueryDoesNotWaitForIt) {
  FakeMprisPlayer fake(busName("once"), player("Paused", track("Song")));
  // As the panel starts: the bridge, then at once a query, before the event loop runs. It reads
  // a player not heard from yet; the answer, when it comes, is posted.
  startBridge();
  const auto application = bridge->applicationWithBundleIdentifier("com.apple.iTunes");
  ASSERT_TRUE(application);
  EXPECT_TRUE(application->isRunning());
  EXPECT_EQ(application->playerState(), kPlayerStateStopped);
  ASSERT_TRUE(waitForPosts(1));
  EXPECT_EQ(playerInfos()[0], info("Paused", "Song"));
  settle(fake);
  EXPECT_EQ(fake.callCount("GetAll"), 1);
}

long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// AddressSanitizer holds freed memory back on purpose, so what the process keeps says nothing.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryIsHeldBack = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryIsHeldBack = true;
#else
constexpr bool kMemoryIsHeldBack = false;
#endif
#else
constexpr bool kMemoryIsHeldBack = false;
#endif

TEST_F(BoundsTest, LongListsAreReadToTheirFirstItemsAndTheMemoryGoesBack) {
  QStringList artists;
  for (int i = 0; i < 500000; ++i) artists.append(QStringLiteral("Artist %1").arg(i));
  QVariantMap metadata = track("Song");
  metadata.insert("xesam:artist", artists);
  // A key the bridge does not read is skipped, whatever it holds.
  metadata.insert("xesam:comment", QVariantList(10000, QVariant(QVariantMap{{"k", "v"}})));
  FakeMprisPlayer fake(busName("long"), player("Playing", metadata));
  const long before = residentKilobytes();
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  EXPECT_EQ(playerInfos()[0].text("Name"), "Song");
  EXPECT_EQ(playerInfos()[0].text("Artist"),
            artists.mid(0, DBusValueReader::kMaxItems).join(", ").toStdString());
  // The message was some 10 MB, and the fake made it in this process too; read whole, it cost
  // some 60 MB more, kept after.
  settle(fake);
  if (!kMemoryIsHeldBack) {
    EXPECT_LT(residentKilobytes() - before, 20 * 1024);
  }
}

// The bus sends the bridge news of names only under MPRIS's namespace: others who come and go on
// the bus do not wake it. The bus's debug interface lists each connection's rules.
TEST_F(BoundsTest, HearsOfOwnerChangesOnlyUnderMprisNames) {
  startBridge();
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QDBusMessage reply = bus.call(
      QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus.Debug.Stats", "GetAllMatchRules"),
      QDBus::Block, 2000);
  if (reply.type() != QDBusMessage::ReplyMessage) {
    GTEST_SKIP() << "the bus does not list match rules: " << reply.errorMessage().toStdString();
  }
  const auto rules = qdbus_cast<QMap<QString, QStringList>>(reply.arguments().value(0));
  QStringList ownerRules;
  for (const QString& rule : rules.value(bus.baseService())) {
    if (rule.contains("member='NameOwnerChanged'")) ownerRules.append(rule);
  }
  ASSERT_FALSE(ownerRules.isEmpty());
  for (const QString& rule : ownerRules) {
    EXPECT_TRUE(rule.contains("arg0namespace='org.mpris.MediaPlayer2'")) << rule.toStdString();
  }
}

}  // namespace
}  // namespace platform::test
