#pragma once

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QProcess>
#include <chrono>
#include <future>

#include "tests/support/PollEventLoop.h"
#include "tests/support/PrivateBusArguments.h"

namespace platform::test {

// A bus daemon of the test's own, and connections to it, each as a separate client. Work given
// to meanwhile() runs on another thread while this one runs its event loop, as a second process
// would: the objects this thread serves answer only from its loop.
class PrivateBusFixture : public ::testing::Test {
 protected:
  QProcess daemon;
  QString address;

  void SetUp() override {
    daemon.start(QStringLiteral("dbus-daemon"), privateBusArguments());
    if (!daemon.waitForStarted(5000)) GTEST_SKIP() << "no dbus-daemon to run a private bus";
    while (!daemon.canReadLine() && daemon.waitForReadyRead(5000)) {
    }
    address = QString::fromUtf8(daemon.readLine().trimmed());
    ASSERT_FALSE(address.isEmpty());
  }
  void TearDown() override {
    // Named connections outlive the test otherwise, and the next test's of the same name would
    // be handed this one, to a daemon that has gone.
    for (int i = 1; i <= mConnections; ++i) QDBusConnection::disconnectFromBus(nameOf(i));
    daemon.terminate();
    if (!daemon.waitForFinished(5000)) daemon.kill();
  }
  QDBusConnection connect() {
    return QDBusConnection::connectToBus(address, nameOf(++mConnections));
  }
  template <typename Work>
  auto meanwhile(Work work) {
    std::future<decltype(work())> result = std::async(std::launch::async, work);
    EXPECT_TRUE(pollEventLoop([&] {
      return result.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready;
    }));
    return result.get();
  }

 private:
  static QString nameOf(int connection) {
    return QStringLiteral("private-bus-test-%1").arg(connection);
  }

  int mConnections = 0;
};

}  // namespace platform::test
