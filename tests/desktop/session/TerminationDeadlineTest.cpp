/*
 * Raises real signals in the test process to check a deadline that must act even while the main
 * thread is stuck. A TerminationSignals has to exist before the TerminationDeadline, which
 * otherwise stays inactive. The expiry callback only counts here, in an atomic, because the count
 * changes while the main thread spins on it.
 */
#include "platform/desktop/session/TerminationDeadline.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <csignal>
#include <thread>

#include "platform/desktop/session/TerminationSignals.h"
#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

TEST(TerminationDeadlineTest, EndsAProgramThatHasNotQuitWithinTheGrace) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    int quits = 0;
    TerminationSignals signalsToQuit([&] { ++quits; });
    std::atomic<int> expiries{0};
    TerminationDeadline deadline(milliseconds(50), [&] { ++expiries; });
    ASSERT_TRUE(deadline.isActive());

    // The main thread does not look at its event loop: only the deadline can act.
    std::raise(signal);
    QElapsedTimer clock;
    // The limit of 5000 ms, against a grace of 50, turns a deadline that never fires into a
    // failure and not a hang.
    clock.start();
    while (expiries.load() == 0 && clock.elapsed() < 5000) std::this_thread::yield();
    EXPECT_EQ(expiries.load(), 1);
    // The handler it stands in front of still had its say.
    EXPECT_TRUE(test::pollEventLoop([&] { return quits == 1; }));
  }
}

TEST(TerminationDeadlineTest, LeavesAProgramThatQuitsInTimeAlone) {
  std::atomic<int> expiries{0};
  TerminationSignals signalsToQuit([] {});
  QElapsedTimer clock;
  clock.start();
  {
    TerminationDeadline deadline(milliseconds(5000), [&] { ++expiries; });
    ASSERT_TRUE(deadline.isActive());
    std::raise(SIGINT);
    QCoreApplication::processEvents();
  }
  // The deadline was destroyed at the block's end. Had its destructor waited for the grace, at
  // least 5000 ms would have passed.
  EXPECT_LT(clock.elapsed(), 1000) << "the teardown waited out the grace";
  EXPECT_EQ(expiries.load(), 0);
}

TEST(TerminationDeadlineTest, StaysOutWhereNoHandlerWouldQuitTheProgram) {
  EXPECT_FALSE(TerminationDeadline(milliseconds(50), [] {}).isActive());
}

}  // namespace
}  // namespace platform
