#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "BridgeFixture.h"
#include "platform/services/PlayerApplication.h"
#include "platform/services/PlayerTrack.h"

namespace platform::test {
namespace {

// Players do not signal the position as it runs: the bridge moves it on by its clock.
using PositionTest = BridgeFixture;

QVariantMap playingAt(qlonglong microseconds) {
  return {{"PlaybackStatus", "Playing"},
          {"Position", microseconds},
          {"Metadata", QVariantMap{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/t/1"))},
                                   {"xesam:title", "Song"},
                                   {"mpris:length", qlonglong(215000000)}}}};
}

// The panel's query, every request in its order; the position it read.
std::int64_t query(MprisBridge& bridge) {
  const auto player = bridge.applicationWithBundleIdentifier("com.apple.iTunes");
  if (!player || !player->isRunning()) return -1;
  player->playerState();
  if (const auto track = player->currentTrack()) {
    track->artist();
    track->name();
    track->album();
  }
  player->currentStreamTitle();
  const std::int64_t position = player->playerPosition();
  if (const auto track = player->currentTrack()) track->duration();
  return position;
}

TEST_F(PositionTest, MovesOnWhilePlayingAtThePlayersRateAndStandsStillOtherwise) {
  QVariantMap properties = playingAt(10000000);
  properties.insert("Rate", 2.0);
  FakeMprisPlayer fake(busName("rate"), properties);
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  // Its readings, which would tell the position it was started with, never come back.
  fake.setReplies(FakeMprisPlayer::Replies::Hold);
  EXPECT_EQ(query(*bridge), 10);
  clock->set(3);
  EXPECT_EQ(query(*bridge), 16);

  // Paused at 3 s: the position reached by then stays, whatever the time.
  fake.change({{"PlaybackStatus", "Paused"}});
  ASSERT_TRUE(waitForPosts(2));
  clock->set(50);
  EXPECT_EQ(query(*bridge), 16);
  fake.change({{"PlaybackStatus", "Playing"}, {"Rate", 1.0}});
  ASSERT_TRUE(waitForPosts(3));
  clock->set(54.5);
  EXPECT_EQ(query(*bridge), 20);
  // Never past the track's end.
  clock->set(10000);
  EXPECT_EQ(query(*bridge), 215);
}

TEST_F(PositionTest, OneReadingAtATimeAndItsAnswerCounts) {
  FakeMprisPlayer fake(busName("reading"), playingAt(61000000));
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  fake.setReplies(FakeMprisPlayer::Replies::Hold);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(query(*bridge), 61);
  settle(fake);
  EXPECT_EQ(fake.callCount("Get"), 1);

  fake.set({{"Position", qlonglong(100000000)}});
  fake.setReplies(FakeMprisPlayer::Replies::Answer);
  EXPECT_TRUE(pollEventLoop([&] { return query(*bridge) == 100; }));
  settle(fake);
  EXPECT_GE(fake.callCount("Get"), 2);
}

TEST_F(PositionTest, SeekedMovesItAtOnce) {
  FakeMprisPlayer fake(busName("seek"), playingAt(61000000));
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  fake.seeked(30000000);
  drain(fake.busName());
  EXPECT_EQ(query(*bridge), 30);
  clock->set(2);
  EXPECT_EQ(query(*bridge), 32);
}

// The open menu over a player that has stopped answering: a query at the opening (the time
// line's validation), one at the refresh timer's first firing, then one a second. The loop's own
// latency is measured by a timer every 2 ms; the bridge's clock moves a second per refresh.
TEST_F(PositionTest, AFrozenPlayerNeverHoldsTheOpenMenu) {
  FakeMprisPlayer fake(busName("frozen"), playingAt(61900000));
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  fake.setReplies(FakeMprisPlayer::Replies::Never);

  QEventLoop loop;
  QElapsedTimer wall;
  qint64 last = 0;
  qint64 longestGap = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = wall.nsecsElapsed();
    longestGap = std::max(longestGap, now - last);
    last = now;
  });
  std::vector<std::int64_t> positions;
  QTimer refresh;
  refresh.setTimerType(Qt::PreciseTimer);
  QObject::connect(&refresh, &QTimer::timeout, [&] {
    clock->set(clock->now() + 1);
    positions.push_back(query(*bridge));
  });
  QTimer::singleShot(0, [&] {
    positions.push_back(query(*bridge));
    query(*bridge);
    refresh.start(1000);
  });
  QTimer::singleShot(5100, &loop, &QEventLoop::quit);
  wall.start();
  tick.start(2);
  loop.exec();

  EXPECT_LE(longestGap, 20 * 1000000LL) << "ns";
  EXPECT_EQ(positions, (std::vector<std::int64_t>{61, 62, 63, 64, 65, 66}));
  // One reading of the position at a time, each given up after its timeout.
  EXPECT_GE(fake.callCount("Get"), 1);
  EXPECT_LE(fake.callCount("Get"), 2);
}

}  // namespace
}  // namespace platform::test
