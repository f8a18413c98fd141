#include "platform/desktop/bus/SessionBusConnector.h"

#include <sys/stat.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QMetaObject>
#include <QThread>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <mutex>

namespace platform {

namespace {

enum class Probe { Pending, Answered, Unreachable };

// The bus library's value for "wait as long as it takes": the probe waits for the bus, however
// late, and is ended by stop().
constexpr int kNoTimeout = INT_MAX;

QDBusMessage busCall(const char* method) {
  return QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QLatin1String(method));
}

QString connectionName(const char* role) {
  static std::atomic<int> sCount{0};
  return QStringLiteral("lyrabar-%1-%2").arg(QLatin1String(role)).arg(++sCount);
}

// A peer connection opens the socket without waiting for anything, unlike a bus connection, whose
// greeting Qt's D-Bus thread waits for without bound. The greeting is then sent by hand, and its
// answer awaited in this thread's own event loop, which stop() can end. A bus that greets and then
// serves nothing would hold every later call, so only the answer to a call after the greeting
// counts.
Probe probe(const QString& address, const QString& name) {
  Probe result = Probe::Unreachable;
  {
    const QDBusConnection peer = QDBusConnection::connectToPeer(address, name);
    if (peer.isConnected()) {
      result = Probe::Pending;
      QEventLoop loop;
      std::unique_ptr<QDBusPendingCallWatcher> roundTrip;
      const auto finish = [&](Probe answer) {
        result = answer;
        loop.quit();
      };
      QDBusPendingCallWatcher greeting(peer.asyncCall(busCall("Hello"), kNoTimeout));
      QObject::connect(&greeting, &QDBusPendingCallWatcher::finished, &loop, [&] {
        if (greeting.isError()) return finish(Probe::Unreachable);
        roundTrip =
            std::make_unique<QDBusPendingCallWatcher>(peer.asyncCall(busCall("GetId"), kNoTimeout));
        QObject::connect(roundTrip.get(), &QDBusPendingCallWatcher::finished, &loop, [&] {
          finish(roundTrip->isError() ? Probe::Unreachable : Probe::Answered);
        });
      });
      loop.exec();
    }
  }
  QDBusConnection::disconnectFromPeer(name);
  return result;
}

}  // namespace

struct SessionBusConnector::Shared {
  std::mutex mutex;
  std::condition_variable changed;
  Probe answer = Probe::Pending;
  bool allowed = false;
  bool stopping = false;
  bool refused = false;
  std::optional<QDBusConnection> connection;
};

std::optional<QString> SessionBusConnector::sessionBusAddress() {
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  if (!address.isEmpty()) return address;
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return std::nullopt;
  const QString socket = runtime + QStringLiteral("/bus");
  struct stat status {};
  if (::stat(QFile::encodeName(socket).constData(), &status) != 0 || !S_ISSOCK(status.st_mode)) {
    return std::nullopt;
  }
  return QStringLiteral("unix:path=") + socket;
}

SessionBusConnector::SessionBusConnector(std::optional<QString> address)
    : mAddress(std::move(address)),
      mShared(std::make_shared<Shared>()),
      mContext(std::make_unique<QObject>()) {
  // The thread may outlive the connector, stuck, until the process ends: what they share is held
  // by both, and the connector itself is reached only by a posted call, and only until stop().
  mThread.reset(
      QThread::create([shared = mShared, address = mAddress, context = mContext.get(), this] {
        if (address) {
          const Probe answer = probe(*address, connectionName("probe"));
          std::lock_guard lock(shared->mutex);
          if (answer != Probe::Pending) shared->answer = answer;
          shared->changed.notify_all();
          if (answer == Probe::Unreachable && !shared->stopping) {
            QMetaObject::invokeMethod(
                context, [this] { reportMissing(); }, Qt::QueuedConnection);
          }
          if (answer != Probe::Answered) return;
        }
        {
          std::unique_lock lock(shared->mutex);
          shared->changed.wait(lock, [&] { return shared->allowed || shared->stopping; });
          if (shared->stopping) return;
        }
        const QString name = connectionName("session");
        QDBusConnection bus =
            address ? QDBusConnection::connectToBus(*address, name)
                    : QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        std::lock_guard lock(shared->mutex);
        if (!bus.isConnected()) {
          shared->refused = true;
          shared->changed.notify_all();
          if (!shared->stopping) {
            QMetaObject::invokeMethod(
                context, [this] { reportMissing(); }, Qt::QueuedConnection);
          }
          return;
        }
        if (shared->stopping) return;
        shared->connection = std::move(bus);
        shared->changed.notify_all();
        QMetaObject::invokeMethod(
            context, [this] { deliver(); }, Qt::QueuedConnection);
      }));
  mThread->setObjectName(QStringLiteral("lyrabar-bus"));
  mThread->start();
}

SessionBusConnector::~SessionBusConnector() {
  stop(std::chrono::seconds(1));
}

bool SessionBusConnector::waitForAnswer(std::chrono::milliseconds limit) {
  if (!mAddress) return false;
  std::unique_lock lock(mShared->mutex);
  mShared->changed.wait_for(lock, limit, [&] { return mShared->answer != Probe::Pending; });
  return mShared->answer == Probe::Answered;
}

void SessionBusConnector::allowConnection() {
  std::lock_guard lock(mShared->mutex);
  mShared->allowed = true;
  mShared->changed.notify_all();
}

void SessionBusConnector::deliverTo(std::function<void(QDBusConnection)> receiver,
                                    std::chrono::milliseconds limit) {
  mReceiver = std::move(receiver);
  {
    // Only a bus that has answered is worth the wait; the connection then takes one more answer.
    std::unique_lock lock(mShared->mutex);
    if (mShared->answer == Probe::Answered) {
      mShared->changed.wait_for(lock, limit,
                                [&] { return mShared->connection || mShared->refused; });
    }
  }
  deliver();
}

void SessionBusConnector::deliver() {
  if (!mReceiver) return;
  std::optional<QDBusConnection> connection;
  {
    std::lock_guard lock(mShared->mutex);
    connection.swap(mShared->connection);
  }
  if (connection) mReceiver(std::move(*connection));
}

void SessionBusConnector::reportMissing() {
  if (const std::function<void()> action = mMissingAction) action();
}

bool SessionBusConnector::stop(std::chrono::milliseconds limit) {
  if (!mThread) return true;
  {
    std::lock_guard lock(mShared->mutex);
    mShared->stopping = true;
    mShared->changed.notify_all();
  }
  mReceiver = nullptr;
  mMissingAction = nullptr;
  // Ends the probe's event loop, even one not yet entered.
  mThread->quit();
  if (mThread->wait(QDeadlineTimer(limit))) {
    mThread.reset();
    return true;
  }
  // Destroying a running thread would abort the process; it ends with the process instead.
  static_cast<void>(mThread.release());
  return false;
}

}  // namespace platform
