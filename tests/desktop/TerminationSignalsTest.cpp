#include "platform/desktop/common/TerminationSignals.h"

#include <gtest/gtest.h>

#include <csignal>

#include <QCoreApplication>

namespace platform {
namespace {

TEST(TerminationSignalsTest, TurnsTermAndIntIntoACallOnTheEventLoop) {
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
}

}  // namespace
}  // namespace platform
