#include "platform/desktop/session/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <string>

#include <unistd.h>

#include "platform/desktop/bus/RemoteControlService.h"
#include "tests/desktop/PrivateBusFixture.h"

namespace platform {
namespace {

// Instances in one test process, each with its own connection to a private bus, as starts of
// the program in one session would have.
class SingleInstanceTest : public test::PrivateBusFixture {
 protected:
  QTemporaryDir runtime;

  std::string lockPath() const { return runtime.filePath(QStringLiteral("lock")).toStdString(); }
  bool connectElsewhere(SingleInstance& instance) {
    QDBusConnection bus = connect();
    return meanwhile([&] { return instance.connect(bus); });
  }
};

TEST_F(SingleInstanceTest, TheSecondStartFindsTheFirstWhichOpensItsMenuFromItsEventLoop) {
  int opened = 0;
  SingleInstance first([&] { ++opened; }, nullptr, lockPath());
  ASSERT_TRUE(first.connect(connect()));
  first.started();
  EXPECT_FALSE(first.anotherRuns());

  bool secondOpened = false;
  std::optional<SingleInstance> second(
      std::in_place, [&] { secondOpened = true; }, nullptr, lockPath());
  EXPECT_TRUE(second->anotherRuns()) << "the lock file alone already tells";
  EXPECT_FALSE(connectElsewhere(*second));
  EXPECT_TRUE(second->anotherRuns());
  EXPECT_NE(second->anotherRunsMessage().find("Lyrabar already runs"), std::string::npos);
  EXPECT_NE(second->anotherRunsMessage().find("menu"), std::string::npos);
  EXPECT_TRUE(test::pollEventLoop([&] { return opened == 1; }));
  EXPECT_FALSE(secondOpened);
  second.reset();

  // The name stays the first's once the second has gone.
  QDBusConnection client = connect();
  EXPECT_TRUE(client.interface()->isServiceRegistered(RemoteControlService::serviceName()));
}

TEST_F(SingleInstanceTest, TheBusDecidesWhereEachStartHasALockOfItsOwn) {
  QTemporaryDir otherRuntime;
  SingleInstance first([] {}, nullptr, lockPath());
  ASSERT_TRUE(first.connect(connect()));
  first.started();
  SingleInstance second([] {}, nullptr,
                        otherRuntime.filePath(QStringLiteral("lock")).toStdString());
  EXPECT_FALSE(second.anotherRuns());
  EXPECT_FALSE(connectElsewhere(second));
  EXPECT_TRUE(second.anotherRuns());
}

// Two sessions of one user, on two displays, may share the user's bus: each keeps its own strip,
// and the name stays with the first.
TEST_F(SingleInstanceTest, AnotherSessionOnTheSameBusRunsOnWithoutTheName) {
  QTemporaryDir otherRuntime;
  int opened = 0;
  SingleInstance first([&] { ++opened; }, nullptr, lockPath(), ":0");
  ASSERT_TRUE(first.connect(connect()));
  first.started();
  SingleInstance other([] {}, nullptr, otherRuntime.filePath(QStringLiteral("lock")).toStdString(),
                       ":1");
  EXPECT_TRUE(connectElsewhere(other));
  EXPECT_FALSE(other.anotherRuns());
  SingleInstance again([] {}, nullptr, std::nullopt, ":0");
  EXPECT_FALSE(connectElsewhere(again)) << "a second start on the first's display still stops";
  EXPECT_TRUE(test::pollEventLoop([&] { return opened == 1; }));
}

TEST_F(SingleInstanceTest, WithoutABusTheLockDecidesAndALateBusStopsNothing) {
  SingleInstance first([] {}, nullptr, lockPath());
  first.started();
  SingleInstance second([] {}, nullptr, lockPath());
  EXPECT_TRUE(second.anotherRuns());
  EXPECT_EQ(second.anotherRunsMessage().find("menu"), std::string::npos)
      << "no bus, so no menu was opened";

  // A bus that comes once the strip shows: the name is taken if it is free, and kept.
  ASSERT_TRUE(first.connect(connect()));
  QDBusConnection client = connect();
  const auto owner = [&] {
    return client.interface()->serviceOwner(RemoteControlService::serviceName()).value();
  };
  ASSERT_TRUE(test::pollEventLoop([&] { return !owner().isEmpty(); }));
  const QString firstOwner = owner();
  SingleInstance third([] {}, nullptr, std::nullopt);
  third.started();
  EXPECT_TRUE(third.connect(connect())) << "a strip already shown runs on";
  EXPECT_FALSE(third.anotherRuns());
  EXPECT_EQ(owner(), firstOwner) << "the name stays the first's";
}

// With no lock to hold and no bus, nothing can tell a later start that this one runs: it runs
// all the same, and says so once.
TEST_F(SingleInstanceTest, WithNeitherLockNorNameTheStartRunsAndSaysItCannotBeFound) {
  SingleInstance alone([] {}, nullptr, std::nullopt);
  testing::internal::CaptureStderr();
  alone.started();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(alone.anotherRuns());
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("cannot be detected"), std::string::npos) << said;

  SingleInstance locked([] {}, nullptr, lockPath());
  SingleInstance named([] {}, nullptr, std::nullopt);
  ASSERT_TRUE(named.connect(connect()));
  testing::internal::CaptureStderr();
  locked.started();
  named.started();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "either one is enough";
}

// Flags of RequestName and its answers, as the bus defines them.
constexpr uint kQueue = 0;
constexpr uint kDoNotQueue = 4;
constexpr uint kPrimaryOwner = 1;
constexpr uint kInQueue = 2;

uint requestName(QDBusConnection& bus, uint flags) {
  QDBusMessage request = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
  request << RemoteControlService::serviceName() << flags;
  const QDBusMessage reply = bus.call(request);
  return reply.arguments().isEmpty() ? 0 : reply.arguments().constFirst().toUInt();
}

// Another program that holds the name, or inherits it from its queue when Lyrabar ends, answers
// nothing as Lyrabar: a start then shows its own strip and says who has the name.
TEST_F(SingleInstanceTest, AProgramHoldingTheNameIsNotTakenForLyrabar) {
  QDBusConnection foreign = connect();
  ASSERT_EQ(requestName(foreign, kDoNotQueue), kPrimaryOwner);
  int opened = 0;
  SingleInstance start([&] { ++opened; }, nullptr, lockPath());
  testing::internal::CaptureStderr();
  EXPECT_TRUE(connectElsewhere(start));
  const std::string said = testing::internal::GetCapturedStderr();
  start.started();
  EXPECT_FALSE(start.anotherRuns());
  EXPECT_NE(said.find(foreign.baseService().toStdString()), std::string::npos) << said;
  std::string process = "process ";  // appended: g++ 12 warns falsely on "..." + std::string
  process += std::to_string(::getpid());
  EXPECT_NE(said.find(process), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(SingleInstanceTest, AProgramThatInheritsTheNameFromItsQueueIsNotTakenForLyrabar) {
  std::optional<SingleInstance> first(
      std::in_place, [] {}, nullptr, lockPath());
  QDBusConnection firstBus = connect();
  ASSERT_TRUE(first->connect(firstBus));
  first->started();
  QDBusConnection foreign = connect();
  ASSERT_EQ(requestName(foreign, kQueue), kInQueue);

  // The first Lyrabar ends (its connection gives the name up as it closes); the queue hands the
  // name on.
  first.reset();
  QDBusMessage release = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReleaseName"));
  release << RemoteControlService::serviceName();
  ASSERT_EQ(firstBus.call(release).type(), QDBusMessage::ReplyMessage);
  QDBusConnection client = connect();
  ASSERT_TRUE(test::pollEventLoop([&] {
    return client.interface()->serviceOwner(RemoteControlService::serviceName()).value() ==
           foreign.baseService();
  }));

  int opened = 0;
  SingleInstance later([&] { ++opened; }, nullptr, lockPath());
  testing::internal::CaptureStderr();
  EXPECT_TRUE(connectElsewhere(later)) << "the strip shows";
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(later.anotherRuns());
  EXPECT_NE(said.find(foreign.baseService().toStdString()), std::string::npos) << said;
  EXPECT_EQ(opened, 0);
}

// A program's object at Lyrabar's path that answers every call with an error, counting them.
class ForeignObject : public QDBusVirtualObject {
 public:
  int openMenuCalls = 0;
  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.member() == QLatin1String("OpenMenu")) ++openMenuCalls;
    connection.send(message.createErrorReply(QDBusError::UnknownMethod, QStringLiteral("no")));
    return true;
  }
};

// The lock still tells that a Lyrabar runs on this display, but the menu is not asked of the
// program that holds the name.
TEST_F(SingleInstanceTest, WithTheLockHeldAProgramHoldingTheNameIsNotAskedForTheMenu) {
  SingleInstance first([] {}, nullptr, lockPath());
  first.started();
  QDBusConnection foreign = connect();
  ForeignObject object;
  ASSERT_TRUE(foreign.registerVirtualObject(RemoteControlService::objectPath(), &object));
  ASSERT_EQ(requestName(foreign, kDoNotQueue), kPrimaryOwner);
  SingleInstance second([] {}, nullptr, lockPath());
  EXPECT_FALSE(connectElsewhere(second));
  EXPECT_TRUE(second.anotherRuns());
  EXPECT_EQ(second.anotherRunsMessage().find("menu"), std::string::npos)
      << second.anotherRunsMessage();
  EXPECT_EQ(object.openMenuCalls, 0);
  foreign.unregisterObject(RemoteControlService::objectPath());
}

}  // namespace
}  // namespace platform
