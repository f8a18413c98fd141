#include "platform/desktop/start/RemoteCall.h"

#include <QCoreApplication>
#include <QDBusError>
#include <QDBusMessage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/desktop/bus/RemoteControlService.h"
#include "platform/desktop/bus/SessionBusConnector.h"

namespace platform {

namespace {

// A healthy bus and a running Lyrabar answer within milliseconds; a key binding must not hang.
constexpr std::chrono::milliseconds kBusWait(1000);
constexpr std::chrono::milliseconds kCallWait(2000);
constexpr std::chrono::milliseconds kStopWait(100);

int failed(const char* message) {
  std::fprintf(stderr, "lyrabar: %s\n", message);
  return 1;
}

}  // namespace

int RemoteCall::statusOf(const QDBusConnection& bus, const QDBusMessage& reply) {
  if (reply.type() == QDBusMessage::ReplyMessage) return 0;
  const QString name = reply.errorName();
  if (name == QDBusError::errorString(QDBusError::ServiceUnknown) ||
      name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
    return failed("Lyrabar is not running in this session");
  }
  // Another program holds the name: it has no such object, or no such method on it.
  if (name == QDBusError::errorString(QDBusError::UnknownObject) ||
      name == QDBusError::errorString(QDBusError::UnknownInterface) ||
      name == QDBusError::errorString(QDBusError::UnknownMethod)) {
    std::fprintf(stderr, "lyrabar: %s is held by %s, which is not Lyrabar\n",
                 qPrintable(RemoteControlService::serviceName()),
                 RemoteControlService::nameHolder(bus, kBusWait).c_str());
    return 1;
  }
  if (name == QDBusError::errorString(QDBusError::NoReply) ||
      name == QDBusError::errorString(QDBusError::Timeout)) {
    return failed("the running Lyrabar did not answer in time");
  }
  std::fprintf(stderr, "lyrabar: the running Lyrabar refused the command: %s\n",
               reply.errorMessage().toLocal8Bit().constData());
  return 1;
}

int RemoteCall::run(int argc, char** argv, const QString& method) {
  return onSessionBus(argc, argv, [&method](const QDBusConnection& bus) {
    return statusOf(bus, RemoteControlService::callRunning(bus, method, kCallWait));
  });
}

int RemoteCall::onSessionBus(int argc, char** argv,
                             const std::function<int(const QDBusConnection&)>& work) {
  const QCoreApplication application(argc, argv);
  int status = 1;
  bool stopped = true;
  {
    // As the strip connects: a bus that takes the connection and never answers holds up nothing.
    SessionBusConnector sessionBus;
    sessionBus.waitForAnswer(kBusWait);
    sessionBus.allowConnection();
    std::optional<QDBusConnection> bus;
    sessionBus.deliverTo([&bus](QDBusConnection connection) { bus = std::move(connection); },
                         kBusWait);
    status =
        bus ? work(*bus) : failed("no session bus answered, so no running Lyrabar can be reached");
    stopped = sessionBus.stop(kStopWait);
  }
  if (!stopped) {
    // Qt's D-Bus thread is stuck in a connection, and its static teardown would wait for it.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace platform
