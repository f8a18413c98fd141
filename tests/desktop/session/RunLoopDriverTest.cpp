#include "platform/desktop/session/RunLoopDriver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/doubles/ManualClock.h"

namespace platform {
namespace {

// The clock is moved by hand, so a timer that is due has a zero-length wake-up and fires on
// the next pass of the event loop, without waiting on the wall clock.
class RunLoopDriverTest : public ::testing::Test {
 protected:
  ManualClock clock;
  RunLoop loop{clock};
  RunLoopDriver driver{loop};
};

TEST_F(RunLoopDriverTest, SleepsWhileNothingIsScheduled) {
  EXPECT_FALSE(driver.isArmed());
  auto timer = loop.scheduledTimer(5, false, TimerMode::Default, [](Timer&) {});
  ASSERT_TRUE(driver.isArmed());
  EXPECT_EQ(driver.armedWaitMilliseconds(), 5000);
  timer->invalidate();
  EXPECT_FALSE(driver.isArmed());
}

TEST_F(RunLoopDriverTest, FiresDueTimersFromTheEventLoopAndWaitsForTheNext) {
  int fired = 0;
  auto timer = loop.addTimer(0, 2, true, TimerMode::Default, [&](Timer&) { ++fired; });
  EXPECT_EQ(driver.armedWaitMilliseconds(), 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(driver.armedWaitMilliseconds(), 2000);
  // Nothing is due yet, however often the loop turns.
  QCoreApplication::processEvents();
  EXPECT_EQ(fired, 1);
}

TEST_F(RunLoopDriverTest, FollowsTheModeOfTheLoop) {
  auto defaultTimer = loop.addTimer(1, 0, false, TimerMode::Default, [](Timer&) {});
  auto commonTimer = loop.addTimer(3, 0, false, TimerMode::Common, [](Timer&) {});
  EXPECT_EQ(driver.armedWaitMilliseconds(), 1000);
  loop.setCurrentMode(RunLoopMode::EventTracking);
  EXPECT_EQ(driver.armedWaitMilliseconds(), 3000);
  loop.setCurrentMode(RunLoopMode::Default);
  EXPECT_EQ(driver.armedWaitMilliseconds(), 1000);
}

TEST_F(RunLoopDriverTest, RoundsPartMillisecondsUpSoItNeverWakesEarly) {
  auto timer = loop.addTimer(0.0004, 0, false, TimerMode::Default, [](Timer&) {});
  EXPECT_EQ(driver.armedWaitMilliseconds(), 1);
}

}  // namespace
}  // namespace platform
