/*
 * Checks how a second start of the program learns that a first one runs, through a lock file,
 * through the name on the session bus, or through both. Each test builds instances in the order a
 * start goes through: construct with a lock path, connect to the bus, then report started. The
 * fixture runs a private dbus-daemon and gives each instance its own connection. Calls that the
 * first instance must answer are made on another thread while the test's thread turns the event
 * loop.
 */
#include "platform/desktop/common/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <future>
#include <optional>

#include "platform/desktop/common/RemoteControlService.h"
#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

// Two instances in one test process, each with its own connection to a private bus, as two
// starts of the program in one session would have.
class SingleInstanceTest : public ::testing::Test {
 protected:
  QProcess daemon;
  QString address;
  // Holds the lock file and is deleted with the fixture, so no lock is left over for the next
  // test.
  QTemporaryDir runtime;
  int connections = 0;

  void SetUp() override {
    // Without forking, the daemon stays the direct child that TearDown can end, and it prints its
    // address on standard output, where it is read below.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--print-address=1")});
    if (!daemon.waitForStarted(5000)) GTEST_SKIP() << "no dbus-daemon to run a private bus";
    // Ends once a full line has come, or when five seconds pass with no output; the address is
    // then empty and the assertion below fails.
    while (!daemon.canReadLine() && daemon.waitForReadyRead(5000)) {
    }
    address = QString::fromUtf8(daemon.readLine().trimmed());
    ASSERT_FALSE(address.isEmpty());
  }
  void TearDown() override {
    daemon.terminate();
    if (!daemon.waitForFinished(5000)) daemon.kill();
  }
  // The counter makes each name new: connectToBus returns the existing connection when a name is
  // already in use, and two instances would then share one.
  QDBusConnection connect() {
    return QDBusConnection::connectToBus(
        address, QStringLiteral("single-instance-test-%1").arg(++connections));
  }
  std::string lockPath() const { return runtime.filePath(QStringLiteral("lock")).toStdString(); }
  // The first instance answers from this thread's event loop, which must run meanwhile: a
  // second start is a process of its own, and blocks only itself.
  template <typename Work>
  auto meanwhile(Work work) {
    // A zero wait merely asks whether the work is done, so the loop keeps turning. If polling
    // gives up, the failure is recorded and get() still waits for the work to end.
    std::future<decltype(work())> result = std::async(std::launch::async, work);
    EXPECT_TRUE(test::pollEventLoop(
        [&] { return result.wait_for(milliseconds(0)) == std::future_status::ready; }));
    return result.get();
  }
  bool connectElsewhere(SingleInstance& instance) {
    QDBusConnection bus = connect();
    return meanwhile([&] { return instance.connect(bus); });
  }
  QDBusMessage call(QDBusConnection& bus, const QString& interface, const QString& member) {
    const QDBusMessage message = QDBusMessage::createMethodCall(
        RemoteControlService::serviceName(), RemoteControlService::objectPath(), interface, member);
    return meanwhile([&] { return bus.call(message, QDBus::Block, 2000); });
  }
};

TEST_F(SingleInstanceTest, TheSecondStartFindsTheFirstWhichOpensItsMenuFromItsEventLoop) {
  int opened = 0;
  SingleInstance first([&] { ++opened; }, lockPath());
  ASSERT_TRUE(first.connect(connect()));
  first.started();
  EXPECT_FALSE(first.anotherRuns());

  bool secondOpened = false;
  // Held in an optional so that it can be destroyed midway, while the first instance lives on.
  std::optional<SingleInstance> second(
      std::in_place, [&] { secondOpened = true; }, lockPath());
  EXPECT_TRUE(second->anotherRuns()) << "the lock file alone already tells";
  EXPECT_FALSE(connectElsewhere(*second));
  EXPECT_TRUE(second->anotherRuns());
  EXPECT_NE(second->anotherRunsMessage().find("Lyrabar already runs"), std::string::npos);
  EXPECT_NE(second->anotherRunsMessage().find("menu"), std::string::npos);
  // The second start's attempt to connect is what opens the first one's menu; no other call is
  // made here.
  EXPECT_TRUE(test::pollEventLoop([&] { return opened == 1; }));
  EXPECT_FALSE(secondOpened);
  second.reset();

  // The name stays the first's once the second has gone.
  QDBusConnection client = connect();
  EXPECT_TRUE(client.interface()->isServiceRegistered(RemoteControlService::serviceName()));
}

TEST_F(SingleInstanceTest, TheBusDecidesWhereEachStartHasALockOfItsOwn) {
  // A separate folder gives the second start a lock nobody holds, so it sees no other instance
  // until it tries the bus.
  QTemporaryDir otherRuntime;
  SingleInstance first([] {}, lockPath());
  ASSERT_TRUE(first.connect(connect()));
  first.started();
  SingleInstance second([] {}, otherRuntime.filePath(QStringLiteral("lock")).toStdString());
  EXPECT_FALSE(second.anotherRuns());
  EXPECT_FALSE(connectElsewhere(second));
  EXPECT_TRUE(second.anotherRuns());
}

TEST_F(SingleInstanceTest, WithoutABusTheLockDecidesAndALateBusStopsNothing) {
  SingleInstance first([] {}, lockPath());
  first.started();
  SingleInstance second([] {}, lockPath());
  // Neither instance has connected yet, so the lock file is the only thing that can tell.
  EXPECT_TRUE(second.anotherRuns());
  EXPECT_EQ(second.anotherRunsMessage().find("menu"), std::string::npos)
      << "no bus, so no menu was opened";

  // A bus that comes once the strip shows: the name is taken if it is free, and kept.
  ASSERT_TRUE(first.connect(connect()));
  // With no lock path, only the bus could reveal the first instance, which holds the name by now.
  // Because started() comes before connect(), finding the name taken no longer counts as another
  // running.
  SingleInstance third([] {}, std::nullopt);
  third.started();
  EXPECT_TRUE(third.connect(connect())) << "a strip already shown runs on";
  EXPECT_FALSE(third.anotherRuns());
}

TEST_F(SingleInstanceTest, EachCallIsAnsweredUnknownOnesRefusedAndIntrospectionListsTheInterface) {
  int opened = 0;
  SingleInstance first([&] { ++opened; }, lockPath());
  ASSERT_TRUE(first.connect(connect()));
  first.started();
  QDBusConnection client = connect();
  const QString interface = RemoteControlService::interfaceName();
  // Answered as they come; each opens the menu once the loop gets to it.
  const QDBusMessage openMenu = QDBusMessage::createMethodCall(
      RemoteControlService::serviceName(), RemoteControlService::objectPath(), interface,
      QStringLiteral("OpenMenu"));
  const int answered = meanwhile([&] {
    int count = 0;
    for (int i = 0; i < 3; ++i) {
      count += client.call(openMenu, QDBus::Block, 2000).type() == QDBusMessage::ReplyMessage;
    }
    return count;
  });
  EXPECT_EQ(answered, 3);
  // Only the replies are counted exactly. The menu is checked for at least one opening, because
  // calls that wait for the loop together may be run as one.
  EXPECT_TRUE(test::pollEventLoop([&] { return opened > 0; }));

  EXPECT_EQ(call(client, interface, QStringLiteral("Explode")).type(), QDBusMessage::ErrorMessage);
  const QDBusMessage introspection = call(
      client, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
  ASSERT_EQ(introspection.type(), QDBusMessage::ReplyMessage);
  const QString xml = introspection.arguments().value(0).toString();
  EXPECT_TRUE(xml.contains(QStringLiteral("<interface name=\"org.lyrabar.Lyrabar\">")))
      << xml.toStdString();
  EXPECT_TRUE(xml.contains(QStringLiteral("<method name=\"OpenMenu\"/>"))) << xml.toStdString();
}

}  // namespace
}  // namespace platform
