#include "platform/desktop/bus/SessionBusKeeper.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <vector>

#include "platform/desktop/bus/BusRejoinSchedule.h"
#include "tests/doubles/ManualClock.h"
#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

// The back-off alone, on the manual clock: each try comes when it is due and not before.
TEST(BusRejoinScheduleTest, WaitsTwiceAsLongAfterEachFailedTryUpToThirtySeconds) {
  ManualClock clock;
  RunLoop loop(clock);
  std::vector<double> tries;
  BusRejoinSchedule schedule(loop, [&] { tries.push_back(clock.now()); });
  EXPECT_FALSE(schedule.isWaiting());
  EXPECT_FALSE(loop.nextFireDate());

  schedule.lost();
  // Each try fails once it has been made; the next is due from then.
  for (int i = 0; i < 9; ++i) {
    const std::size_t before = tries.size();
    clock.advance(schedule.nextWait() - 0.01, loop);
    EXPECT_EQ(tries.size(), before) << "a try came early";
    clock.advance(0.01, loop);
    ASSERT_EQ(tries.size(), before + 1);
    schedule.failed();
  }
  const std::vector<double> expected = {0.5, 1.5, 3.5, 7.5, 15.5, 31.5, 61.5, 91.5, 121.5};
  ASSERT_EQ(tries.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(tries[i], expected[i], 1e-6);

  // Joined: nothing more is tried, and the next loss starts again from half a second.
  schedule.joined();
  EXPECT_FALSE(loop.nextFireDate());
  clock.advance(600, loop);
  EXPECT_EQ(tries.size(), expected.size());
  schedule.lost();
  EXPECT_DOUBLE_EQ(schedule.nextWait(), BusRejoinSchedule::kFirstWait);
  // The wait runs in the common modes, so an open menu does not hold the bus back.
  loop.setCurrentMode(RunLoopMode::EventTracking);
  clock.advance(0.5, loop);
  EXPECT_EQ(tries.size(), expected.size() + 1);
}

// A bus daemon at a path of the test's own, which can end and be started again there.
class BusAtOnePath {
 public:
  BusAtOnePath() : mSocket(mFolder.filePath(QStringLiteral("bus"))) {}
  ~BusAtOnePath() { stop(); }
  QString address() const { return QStringLiteral("unix:path=") + mSocket; }
  bool start() {
    mProcess.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--address=") + address()});
    return mProcess.waitForStarted(5000) &&
           test::pollEventLoop([&] { return QFile::exists(mSocket); });
  }
  void stop() {
    if (mProcess.state() == QProcess::NotRunning) return;
    mProcess.kill();
    mProcess.waitForFinished(5000);
    QFile::remove(mSocket);
  }

 private:
  QTemporaryDir mFolder;
  QString mSocket;
  QProcess mProcess;
};

TEST(SessionBusKeeperTest, DropsTheBusWhenItGoesAndJoinsTheNextAtTheSameAddress) {
  BusAtOnePath bus;
  if (!bus.start()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
  ManualClock clock;
  RunLoop loop(clock);
  std::vector<QDBusConnection> joined;
  int lost = 0;
  SessionBusKeeper keeper(
      loop, bus.address(), [&](QDBusConnection connection) { joined.push_back(connection); },
      [&] { ++lost; });
  keeper.join(QDBusConnection::connectToBus(bus.address(), QStringLiteral("keeper-test-first")));
  ASSERT_EQ(joined.size(), 1u);
  ASSERT_TRUE(joined.back().isConnected());

  bus.stop();
  ASSERT_TRUE(test::pollEventLoop([&] { return lost == 1; }));
  EXPECT_FALSE(keeper.isJoined());
  EXPECT_FALSE(joined.back().isConnected());
  EXPECT_DOUBLE_EQ(keeper.schedule().nextWait(), 0.5);

  // No bus there yet: the try fails, and the next waits twice as long.
  clock.advance(0.5, loop);
  ASSERT_TRUE(test::pollEventLoop([&] { return keeper.schedule().nextWait() == 1.0; }));
  EXPECT_TRUE(keeper.schedule().isWaiting());
  EXPECT_EQ(joined.size(), 1u);

  ASSERT_TRUE(bus.start());
  clock.advance(1.0, loop);
  ASSERT_TRUE(test::pollEventLoop([&] { return joined.size() == 2; }));
  EXPECT_TRUE(joined.back().isConnected());
  EXPECT_TRUE(keeper.isJoined());
  EXPECT_FALSE(keeper.schedule().isWaiting());
  EXPECT_EQ(lost, 1);

  // The new connection is watched as the first was.
  bus.stop();
  ASSERT_TRUE(test::pollEventLoop([&] { return lost == 2; }));
  EXPECT_TRUE(keeper.schedule().isWaiting());
  EXPECT_DOUBLE_EQ(keeper.schedule().nextWait(), 0.5);
  QDBusConnection::disconnectFromBus(QStringLiteral("keeper-test-first"));
}

}  // namespace
}  // namespace platform
