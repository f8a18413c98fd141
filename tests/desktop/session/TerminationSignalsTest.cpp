#include "platform/desktop/session/TerminationSignals.h"

#include <gtest/gtest.h>

#include <csignal>

#include <QCoreApplication>

namespace platform {
namespace {

TEST(TerminationSignalsTest, TurnsTermIntAndHupIntoACallOnTheEventLoop) {
  int calls = 0;
  TerminationSignals signalsToQuit([&] { ++calls; });
  ASSERT_TRUE(signalsToQuit.isActive());
  // A second watcher would steal the handler; it stays inactive instead.
  EXPECT_FALSE(TerminationSignals([] {}).isActive());

  std::raise(SIGTERM);
  EXPECT_EQ(calls, 0);  // not from inside the signal handler
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, 1);

  std::raise(SIGINT);
  std::raise(SIGINT);
  QCoreApplication::processEvents();
  EXPECT_GE(calls, 2);

  // A hang-up would otherwise end the process by its default action, without the teardown.
  const int before = calls;
  std::raise(SIGHUP);
  QCoreApplication::processEvents();
  EXPECT_EQ(calls, before + 1);
}

}  // namespace
}  // namespace platform
