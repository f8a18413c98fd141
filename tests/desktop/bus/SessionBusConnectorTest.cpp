/*
 * Checks how a SessionBusConnector deals with buses that answer, answer only in part, stay silent
 * or do not exist, and how it finds the session bus address. The tests run small buses of their
 * own, whose address stays empty when they could not be set up. A connector is asked to wait for
 * an answer, allowed to connect, asked to deliver and then stopped; one test asks for delivery
 * before allowing it. Limits are often far longer than the time a call may take, so a needless
 * wait shows up as a failure.
 */
#include "platform/desktop/bus/SessionBusConnector.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstring>
#include <optional>

#include "tests/support/PollEventLoop.h"
#include "tests/support/PrivateBusArguments.h"
#include "tests/unit/ScopedEnvironment.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

// A bus that takes every connection and never answers: a socket that listens and is never read.
// The kernel completes the connections on its own.
class SilentBus {
 public:
  SilentBus() {
    const QByteArray path = QFile::encodeName(mFolder.filePath(QStringLiteral("bus")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure starts zeroed and one byte is left out of the copy, so the path stays
    // terminated.
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    mFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The address is set only once the socket is bound and listening, so a test can tell from an
    // empty one that the setup failed.
    if (::bind(mFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(mFd, 16) == 0) {
      mAddress = QStringLiteral("unix:path=") + QString::fromLocal8Bit(path);
    }
  }
  ~SilentBus() { ::close(mFd); }
  const QString& address() const { return mAddress; }

 private:
  // Destroyed after the destructor's body has run, so the socket is closed before its folder is
  // removed.
  QTemporaryDir mFolder;
  int mFd = -1;
  QString mAddress;
};

// A bus daemon of the test's own.
class BusDaemon {
 public:
  BusDaemon() {
    mProcess.start(QStringLiteral("dbus-daemon"), test::privateBusArguments());
    if (!mProcess.waitForStarted(5000)) return;
    // The address is read from the daemon's first line of output, so this waits for a whole line.
    // Five seconds without output end the loop too; a daemon that prints nothing leaves the
    // address empty, and its tests are skipped.
    while (!mProcess.canReadLine() && mProcess.waitForReadyRead(5000)) {
    }
    mAddress = QString::fromUtf8(mProcess.readLine().trimmed());
  }
  ~BusDaemon() {
    // Asks the daemon to end first and kills it only if it has not done so within five seconds.
    mProcess.terminate();
    if (!mProcess.waitForFinished(5000)) mProcess.kill();
  }
  const QString& address() const { return mAddress; }

 private:
  QProcess mProcess;
  QString mAddress;
};

// A bus that answers the greeting and nothing after it: a real daemon behind the stalled bus,
// which passes on only each client's first message.
class GreetingOnlyBus {
 public:
  GreetingOnlyBus() {
    if (mDaemon.address().isEmpty()) return;
    const QString socket = mFolder.filePath(QStringLiteral("bus"));
    // Only the socket's path is passed on. From "unix:path=/tmp/x,guid=1" the section up to the
    // comma is "unix:path=/tmp/x", and dropping the ten characters of the prefix leaves "/tmp/x".
    // An address of another kind is given up, which leaves this bus without an address.
    QString daemonSocket = mDaemon.address().section(QLatin1Char(','), 0, 0);
    if (!daemonSocket.startsWith(QStringLiteral("unix:path="))) return;
    daemonSocket.remove(0, int(std::strlen("unix:path=")));
    mProcess.start(QStringLiteral(LYRABAR_STALLED_BUS),
                   {socket, daemonSocket, QStringLiteral("--hello-only")});
    if (!mProcess.waitForStarted(5000)) return;
    // A started process need not be listening yet, so the address is given out only once the
    // socket's file exists.
    if (test::pollEventLoop([&] { return QFile::exists(socket); })) {
      mAddress = QStringLiteral("unix:path=") + socket;
    }
  }
  ~GreetingOnlyBus() {
    mProcess.terminate();
    if (!mProcess.waitForFinished(5000)) mProcess.kill();
  }
  const QString& address() const { return mAddress; }

 private:
  // Declared first and so destroyed last: the process in front of the daemon is ended before the
  // daemon itself.
  BusDaemon mDaemon;
  QTemporaryDir mFolder;
  QProcess mProcess;
  QString mAddress;
};

// What the connector handed over, and how long the call that handed it took.
struct Delivery {
  std::optional<QDBusConnection> connection;
  qint64 waitedMs = 0;
};

// The result is copied out when deliverTo returns, so the connection is set only if it was handed
// over within the call.
Delivery deliverWithin(SessionBusConnector& connector, milliseconds limit) {
  Delivery delivery;
  QElapsedTimer clock;
  clock.start();
  connector.deliverTo([&](QDBusConnection connection) { delivery.connection = connection; }, limit);
  delivery.waitedMs = clock.elapsed();
  return delivery;
}

TEST(SessionBusConnectorTest, ABusThatNeverAnswersHoldsUpNothingAndStopsAtOnce) {
  SilentBus bus;
  ASSERT_FALSE(bus.address().isEmpty());
  SessionBusConnector connector(bus.address());
  bool missing = false;
  connector.whenMissing([&] { missing = true; });
  // A false answer does not end the attempt: the connector is still allowed to connect and asked
  // to deliver below.
  EXPECT_FALSE(connector.waitForAnswer(milliseconds(100)));
  connector.allowConnection();

  std::optional<QDBusConnection> delivered;
  QElapsedTimer clock;
  clock.start();
  // The limit of five seconds must go unused: with no answer from the bus so far, the call has to
  // return at once.
  connector.deliverTo([&](QDBusConnection connection) { delivered = connection; },
                      milliseconds(5000));
  EXPECT_LT(clock.elapsed(), 1000) << "waited for a bus that had not answered";
  EXPECT_FALSE(test::pollEventLoop([&] { return delivered || missing; }, milliseconds(200)))
      << "a silent bus is not a missing one";

  // Timed afresh, so that only stopping counts. An attempt still hanging on the silent bus must
  // not use up the two seconds allowed.
  clock.restart();
  EXPECT_TRUE(connector.stop(milliseconds(2000)));
  EXPECT_LT(clock.elapsed(), 1000);
}

TEST(SessionBusConnectorTest, ABusThatAnswersOnlyTheGreetingCountsAsSilent) {
  GreetingOnlyBus bus;
  if (bus.address().isEmpty()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
  SessionBusConnector connector(bus.address());
  // The greeting does get its reply here, so a connector that took that alone for an answer would
  // return true.
  EXPECT_FALSE(connector.waitForAnswer(milliseconds(1000)));
  connector.allowConnection();
  const Delivery delivery = deliverWithin(connector, milliseconds(5000));
  EXPECT_FALSE(delivery.connection);
  EXPECT_LT(delivery.waitedMs, 1000) << "waited for a bus that had not answered";
  EXPECT_TRUE(connector.stop(milliseconds(2000)));
}

TEST(SessionBusConnectorTest, ABusThatCannotBeReachedIsGivenUpAtOnce) {
  // The folder is empty, so no socket exists at the path and connecting fails at once instead of
  // hanging as it does on a silent bus.
  QTemporaryDir folder;
  SessionBusConnector connector(QStringLiteral("unix:path=") +
                                folder.filePath(QStringLiteral("no-bus")));
  bool missing = false;
  connector.whenMissing([&] { missing = true; });
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(connector.waitForAnswer(milliseconds(5000)));
  EXPECT_LT(clock.elapsed(), 1000);
  connector.allowConnection();
  const Delivery delivery = deliverWithin(connector, milliseconds(5000));
  EXPECT_FALSE(delivery.connection);
  EXPECT_LT(delivery.waitedMs, 1000);
  // Has to be checked before the loop is polled, since the poll on the next line is what lets the
  // notice through.
  EXPECT_FALSE(missing) << "told from inside the call, not from the event loop";
  EXPECT_TRUE(test::pollEventLoop([&] { return missing; }));
  EXPECT_TRUE(connector.stop(milliseconds(2000)));
}

TEST(SessionBusConnectorTest, NoBusAnywhereIsToldOnceTheBusLibraryHasLookedInVain) {
  QTemporaryDir runtime;
  // Closes the ways to a bus one by one: no address, a runtime folder with no socket in it, and no
  // display through which the bus library could launch one.
  ScopedEnvironment nothing({{"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                             {"XDG_RUNTIME_DIR", runtime.path().toStdString()},
                             {"DISPLAY", std::nullopt}});
  SessionBusConnector connector(std::nullopt);
  bool missing = false;
  connector.whenMissing([&] { missing = true; });
  EXPECT_FALSE(connector.waitForAnswer(milliseconds(100)));
  connector.allowConnection();
  EXPECT_FALSE(deliverWithin(connector, milliseconds(1000)).connection);
  EXPECT_TRUE(test::pollEventLoop([&] { return missing; }));
  EXPECT_TRUE(connector.stop(milliseconds(2000)));
}

TEST(SessionBusConnectorTest, ABusThatAnswersIsConnectedBeforeTheCallReturns) {
  BusDaemon daemon;
  if (daemon.address().isEmpty()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
  SessionBusConnector connector(daemon.address());
  ASSERT_TRUE(connector.waitForAnswer(milliseconds(5000)));
  connector.allowConnection();
  const Delivery delivery = deliverWithin(connector, milliseconds(5000));
  ASSERT_TRUE(delivery.connection);
  EXPECT_TRUE(delivery.connection->isConnected());
  // A bus gives a client its unique name in reply to the greeting, so a name here means the
  // connection is complete and not merely open.
  EXPECT_FALSE(delivery.connection->baseService().isEmpty());
  EXPECT_TRUE(connector.stop(milliseconds(2000)));
}

TEST(SessionBusConnectorTest, ConnectsOnlyOnceAllowedAndThenDeliversThroughTheEventLoop) {
  BusDaemon daemon;
  if (daemon.address().isEmpty()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
  SessionBusConnector connector(daemon.address());
  ASSERT_TRUE(connector.waitForAnswer(milliseconds(5000)));

  // Lives in the test and not in a helper, because the callback writes to it after deliverTo has
  // returned.
  std::optional<QDBusConnection> delivered;
  connector.deliverTo([&](QDBusConnection connection) { delivered = connection; },
                      milliseconds(200));
  // The bus has already answered, so only the missing permission can have held the connection back
  // for those 200 ms.
  EXPECT_FALSE(delivered) << "connected before it was allowed to";
  connector.allowConnection();
  ASSERT_TRUE(test::pollEventLoop([&] { return delivered.has_value(); }));
  EXPECT_TRUE(delivered->isConnected());
  EXPECT_TRUE(connector.stop(milliseconds(2000)));
}

TEST(SessionBusConnectorTest, FindsTheBusAsTheBusLibraryDoes) {
  QTemporaryDir runtime;
  const std::string folder = runtime.path().toStdString();
  {
    // An address in the environment wins over the runtime folder and is returned as it stands,
    // without a look at whether a bus is there.
    ScopedEnvironment environment(
        {{"DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/elsewhere"}, {"XDG_RUNTIME_DIR", folder}});
    EXPECT_EQ(SessionBusConnector::sessionBusAddress(), QStringLiteral("unix:path=/run/elsewhere"));
  }
  ScopedEnvironment noAddress({{"DBUS_SESSION_BUS_ADDRESS", ""}, {"XDG_RUNTIME_DIR", folder}});
  // Only a socket counts: a file of that name is no bus.
  QFile file(runtime.filePath(QStringLiteral("bus")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_EQ(SessionBusConnector::sessionBusAddress(), std::nullopt);
  // The file has to go first, as bind fails on a path that already exists.
  ASSERT_TRUE(file.remove());

  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder + "/bus";
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  // Binding alone creates the socket's file. Nothing listens on it, so the lookup goes by the kind
  // of file and not by whether a bus answers.
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  EXPECT_EQ(SessionBusConnector::sessionBusAddress(),
            QStringLiteral("unix:path=") + QString::fromStdString(socketPath));
  ::close(fd);

  ScopedEnvironment nothing(
      {{"DBUS_SESSION_BUS_ADDRESS", std::nullopt}, {"XDG_RUNTIME_DIR", std::nullopt}});
  // Closing the descriptor leaves the socket's file in place, so the empty result comes from the
  // missing variables and not from a missing socket.
  EXPECT_EQ(SessionBusConnector::sessionBusAddress(), std::nullopt);
}

}  // namespace
}  // namespace platform
