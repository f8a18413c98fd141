/*
 * Checks a timer run loop against a hand-driven clock, so no test waits for real time.
 * clock.advance() moves the time and lets the loop fire the marks on the way, while clock.set()
 * only jumps, leaving the firing to an explicit runDueTimers(); the second way makes timers late.
 * The tests cover phase, modes, order, ownership, changes made from inside an action and the
 * report of schedule changes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "tests/doubles/ManualClock.h"

namespace platform {
namespace {

class RunLoopTest : public ::testing::Test {
 protected:
  ManualClock clock;
  RunLoop loop{clock};
};

TEST_F(RunLoopTest, RepeatingTimerFiresOnEveryMarkWithoutDrift) {
  std::vector<double> firedAt;
  loop.scheduledTimer(1.0 / 30.0, true, TimerMode::Default,
                      [&](Timer&) { firedAt.push_back(clock.now()); });
  clock.advance(3.0, loop);
  // Three seconds at 30 firings a second make 90, the mark at 3.0 itself included. Rounding errors
  // must not pile up over the intervals, or the last mark would miss 3.0.
  ASSERT_EQ(firedAt.size(), 90u);
  EXPECT_DOUBLE_EQ(firedAt.front(), 1.0 / 30.0);
  EXPECT_DOUBLE_EQ(firedAt.back(), 3.0);
  clock.advance(3.0, loop);
  EXPECT_EQ(firedAt.size(), 180u);
}

TEST_F(RunLoopTest, TimerFiresOnlyInItsModes) {
  struct Case {
    TimerMode timerMode;
    RunLoopMode loopMode;
    bool fires;
  };
  const Case cases[] = {
      {TimerMode::Default, RunLoopMode::Default, true},
      {TimerMode::Default, RunLoopMode::EventTracking, false},
      {TimerMode::Common, RunLoopMode::Default, true},
      {TimerMode::Common, RunLoopMode::EventTracking, true},
  };
  for (const auto& c : cases) {
    ManualClock caseClock;
    RunLoop caseLoop(caseClock);
    caseLoop.setCurrentMode(c.loopMode);
    int fired = 0;
    caseLoop.scheduledTimer(1, false, c.timerMode, [&](Timer&) { ++fired; });
    // A timer that cannot fire in the current mode does not count towards the next fire date
    // either.
    EXPECT_EQ(caseLoop.nextFireDate().has_value(), c.fires);
    caseClock.advance(2, caseLoop);
    EXPECT_EQ(fired, c.fires ? 1 : 0) << int(c.timerMode) << " in " << int(c.loopMode);
  }
}

TEST_F(RunLoopTest, TimerHeldBackByModeFiresOnceWhenModeReturns) {
  int fired = 0;
  auto timer = loop.scheduledTimer(1, true, TimerMode::Default, [&](Timer&) { ++fired; });
  loop.setCurrentMode(RunLoopMode::EventTracking);
  clock.advance(5.5, loop);
  EXPECT_EQ(fired, 0);
  loop.setCurrentMode(RunLoopMode::Default);
  loop.runDueTimers();
  EXPECT_EQ(fired, 1);
  // The marks 1 to 5 passed while the mode held the timer back. They give one firing together, and
  // the next date is the first mark after 5.5.
  EXPECT_DOUBLE_EQ(timer->fireDate(), 6);
}

TEST_F(RunLoopTest, LateRepeatingTimerFiresOnceAndKeepsItsPhase) {
  int fired = 0;
  // The first mark is at 1 and the interval is 2, so the marks are the odd seconds; at 8 the next
  // one is 9, not 8 + 2.
  auto timer = loop.addTimer(1, 2, true, TimerMode::Default, [&](Timer&) { ++fired; });
  clock.set(8.0);  // marks at 1, 3, 5 and 7 all missed
  loop.runDueTimers();
  EXPECT_EQ(fired, 1);
  EXPECT_DOUBLE_EQ(timer->fireDate(), 9);
  clock.set(9.0);  // exactly on the mark
  loop.runDueTimers();
  EXPECT_EQ(fired, 2);
  EXPECT_DOUBLE_EQ(timer->fireDate(), 11);
}

TEST_F(RunLoopTest, OneShotTimerIsInvalidatedAndReleasedAfterFiring) {
  int fired = 0;
  // Only a weak pointer is kept, so after this statement the loop is the sole owner. The timer is
  // still valid inside its own action and is invalidated afterwards.
  std::weak_ptr<Timer> weak = loop.scheduledTimer(1, false, TimerMode::Default, [&](Timer& t) {
    EXPECT_TRUE(t.isValid());
    ++fired;
  });
  EXPECT_FALSE(weak.expired()) << "the loop keeps a registered timer alive";
  clock.advance(10, loop);
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(loop.nextFireDate());
}

TEST_F(RunLoopTest, InvalidatedTimerNeverFiresAndIsReleased) {
  int fired = 0;
  std::weak_ptr<Timer> weak;
  {
    auto timer = loop.scheduledTimer(1, true, TimerMode::Default, [&](Timer&) { ++fired; });
    weak = timer;
    // The local pointer ends with this block, so the weak pointer can expire only if the loop lets
    // go of the timer as well.
    timer->invalidate();
  }
  EXPECT_FALSE(loop.nextFireDate());
  clock.advance(5, loop);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(weak.expired());
}

TEST_F(RunLoopTest, FiresDueTimersInFireDateOrder) {
  std::vector<int> order;
  // Added as 3, 1, 2 and in different modes, so neither the order of adding nor the mode can
  // produce the expected order.
  loop.addTimer(3, 0, false, TimerMode::Default, [&](Timer&) { order.push_back(3); });
  loop.addTimer(1, 0, false, TimerMode::Common, [&](Timer&) { order.push_back(1); });
  loop.addTimer(2, 0, false, TimerMode::Default, [&](Timer&) { order.push_back(2); });
  clock.set(5);
  loop.runDueTimers();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RunLoopTest, ActionsMayChangeTheTimersWhileTheyFire) {
  std::vector<std::string> log;
  std::shared_ptr<Timer> victim;
  // At 2 both this timer and the victim, due at 1.5, are ready in the same pass. This one has the
  // earlier date, so it runs first and must be able to stop the other.
  loop.addTimer(1, 1, true, TimerMode::Default, [&](Timer& self) {
    log.push_back("self");
    self.invalidate();
    victim->invalidate();
    // The date 0 is already past, yet the new timer must not join the pass that is under way.
    loop.addTimer(0, 0, false, TimerMode::Default, [&](Timer&) { log.push_back("added"); });
  });
  victim =
      loop.addTimer(1.5, 0, false, TimerMode::Default, [&](Timer&) { log.push_back("victim"); });
  clock.set(2);
  loop.runDueTimers();
  EXPECT_EQ(log, (std::vector<std::string>{"self"}))
      << "a timer added in a pass waits for the next";
  loop.runDueTimers();
  EXPECT_EQ(log, (std::vector<std::string>{"self", "added"}));
  EXPECT_FALSE(loop.nextFireDate());
}

TEST_F(RunLoopTest, NestedPassDoesNotRefireTheTimerThatIsRunning) {
  int outer = 0;
  int other = 0;
  // Both timers are due at 1 and run in the common modes, so the nested pass under EventTracking
  // could reach either. Whichever pass fires them, each may count only once.
  loop.addTimer(1, 0, false, TimerMode::Common, [&](Timer&) {
    ++outer;
    loop.setCurrentMode(RunLoopMode::EventTracking);  // as a menu opened from the action would
    loop.runDueTimers();
    loop.setCurrentMode(RunLoopMode::Default);
  });
  loop.addTimer(1, 0, false, TimerMode::Common, [&](Timer&) { ++other; });
  clock.set(1);
  loop.runDueTimers();
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(other, 1);
}

TEST_F(RunLoopTest, ReportsEveryScheduleChange) {
  int changes = 0;
  loop.setScheduleChangedHandler([&] { ++changes; });
  auto timer = loop.scheduledTimer(1, true, TimerMode::Default, [](Timer&) {});
  EXPECT_EQ(changes, 1);
  clock.set(1);
  loop.runDueTimers();
  EXPECT_EQ(changes, 2) << "rescheduled after firing";
  loop.setCurrentMode(RunLoopMode::EventTracking);
  EXPECT_EQ(changes, 3);
  timer->invalidate();
  // The second invalidate() changes nothing and must not be reported, so the count goes from 3 to
  // 4 only.
  timer->invalidate();
  EXPECT_EQ(changes, 4);
  loop.runDueTimers();  // nothing due
  EXPECT_EQ(changes, 4);
}

TEST(RunLoopLifetimeTest, TimerMayOutliveItsLoop) {
  ManualClock clock;
  std::shared_ptr<Timer> timer;
  {
    RunLoop loop(clock);
    // With a handler set there would be something to report, so this shows that invalidate() does
    // not reach for a loop that is gone.
    loop.setScheduleChangedHandler([] {});
    timer = loop.scheduledTimer(1, true, TimerMode::Default, [](Timer&) {});
  }
  timer->invalidate();
  EXPECT_FALSE(timer->isValid());
}

}  // namespace
}  // namespace platform
