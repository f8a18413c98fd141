/*
 * Claims a name on the bus it is given and answers calls sent to it; a process that finds the name
 * taken can use the same code to call its owner. publish registers the object and keeps the
 * connection in mBus until withdraw lets go of it. Incoming calls reach handleMessage, which
 * replies first and leaves the command itself to the event loop.
 */
#include "platform/desktop/common/RemoteControlService.h"

#include <QDBusMessage>
#include <QMetaObject>

namespace platform {

namespace {

// The bus's answers to RequestName, and the flag that refuses a place in its queue.
constexpr uint kPrimaryOwner = 1;
constexpr uint kAlreadyOwner = 4;
constexpr uint kDoNotQueue = 4;

int milliseconds(std::chrono::milliseconds limit) {
  return int(limit.count());
}

}  // namespace

RemoteControlService::RemoteControlService(Commands commands) : mCommands(std::move(commands)) {}

RemoteControlService::~RemoteControlService() {
  withdraw();
}

RemoteControlService::Claim RemoteControlService::publish(const QDBusConnection& bus,
                                                          std::chrono::milliseconds limit) {
  // A repeated publish must leave the earlier connection before mBus is overwritten, as withdraw
  // reaches only the one held there.
  withdraw();
  mBus = bus;
  // The object first: a call may follow the name's arrival at once.
  if (!mBus->registerVirtualObject(objectPath(), this)) {
    mBus.reset();
    return Claim::Unanswered;
  }
  QDBusMessage request = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
  request << serviceName() << kDoNotQueue;
  const QDBusMessage reply = mBus->call(request, QDBus::Block, milliseconds(limit));
  const QVariantList arguments = reply.arguments();
  Claim claim = Claim::Unanswered;
  // A timeout comes back as an error message, so it stays Unanswered; an answer of 3, the name
  // having another owner, gives Taken.
  if (reply.type() == QDBusMessage::ReplyMessage && !arguments.isEmpty()) {
    const uint answer = arguments.constFirst().toUInt();
    claim = answer == kPrimaryOwner || answer == kAlreadyOwner ? Claim::Ours : Claim::Taken;
  }
  if (claim != Claim::Ours) withdraw();
  return claim;
}

bool RemoteControlService::callRunning(const QDBusConnection& bus, const QString& method,
                                       std::chrono::milliseconds limit) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(), method);
  // Otherwise the bus might start a program to answer, and a reply would no longer prove that one
  // was running.
  call.setAutoStartService(false);
  const QDBusMessage reply = bus.call(call, QDBus::Block, milliseconds(limit));
  return reply.type() == QDBusMessage::ReplyMessage;
}

void RemoteControlService::withdraw() {
  if (!mBus) return;
  mBus->unregisterObject(objectPath());
  mBus.reset();
}

QString RemoteControlService::introspect(const QString&) const {
  return QStringLiteral(
      "  <interface name=\"org.lyrabar.Lyrabar\">\n"
      "    <method name=\"OpenMenu\"/>\n"
      "  </interface>\n");
}

bool RemoteControlService::handleMessage(const QDBusMessage& message,
                                         const QDBusConnection& connection) {
  if (message.type() != QDBusMessage::MethodCallMessage) return false;
  // D-Bus lets a caller omit the interface, so an empty one is accepted; after false, Qt sends the
  // error reply itself.
  if (!message.interface().isEmpty() && message.interface() != interfaceName()) return false;
  if (message.member() != QLatin1String("OpenMenu")) return false;
  if (!message.arguments().isEmpty()) {
    connection.send(message.createErrorReply(QDBusError::InvalidArgs,
                                             QStringLiteral("OpenMenu takes no arguments")));
    return true;
  }
  connection.send(message.createReply());
  if (!mOpenMenuWaiting && mCommands.openMenu) {
    mOpenMenuWaiting = true;
    // Three calls before the loop turns get three replies but one opening. With this as context,
    // destroying the service drops a queued opening.
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Cleared before the command runs, so a call handled during openMenu queues a new
          // opening.
          mOpenMenuWaiting = false;
          if (mCommands.openMenu) mCommands.openMenu();
        },
        Qt::QueuedConnection);
  }
  return true;
}

}  // namespace platform
