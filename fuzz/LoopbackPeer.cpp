/*
 * Joins a QtDBus server and a libdbus client over a local socket and passes messages across one at
 * a time. The constructor opens both ends and waits for them; deliver() then sends and turns the
 * event loop until the inbox is filled. The inbox is written on QtDBus's thread and emptied on the
 * caller's, hence its mutex.
 */
#include "LoopbackPeer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QMutexLocker>
#include <utility>

namespace platform::fuzz {

namespace {

constexpr int kDeliveryLimitMs = 5000;

bool waitFor(const auto& condition) {
  const QDeadlineTimer deadline(kDeliveryLimitMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  return true;
}

}  // namespace

bool LoopbackPeer::Inbox::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
  QMutexLocker lock(&mMutex);
  mMessage = message;
  // True tells QtDBus that the message was handled, so it sends no error reply.
  return true;
}

std::optional<QDBusMessage> LoopbackPeer::Inbox::take() {
  QMutexLocker lock(&mMutex);
  return std::exchange(mMessage, std::nullopt);
}

LoopbackPeer::LoopbackPeer() : mServer("unix:tmpdir=" + QDir::tempPath()) {
  // Must run before the first waitFor, whose processEvents call has no time limit.
  mTick.start(10);
  QObject::connect(&mServer, &QDBusServer::newConnection, [this](const QDBusConnection& end) {
    mServerEnd = end;
    mServerEnd->registerVirtualObject(kPath, &mInbox);
  });
  if (!mServer.isConnected()) return;

  DBusError error;
  dbus_error_init(&error);
  mClient = dbus_connection_open_private(mServer.address().toUtf8().constData(), &error);
  dbus_error_free(&error);
  if (!mClient) return;
  // libdbus would end the whole process when the other end goes away.
  dbus_connection_set_exit_on_disconnect(mClient, false);
  waitFor([this] { return mServerEnd.has_value() && mServerEnd->isConnected(); });
}

LoopbackPeer::~LoopbackPeer() {
  if (mClient) {
    // libdbus requires a private connection to be closed before its last reference goes.
    dbus_connection_close(mClient);
    dbus_connection_unref(mClient);
  }
  // mInbox is destroyed before mServerEnd, so QtDBus must let go of it first.
  if (mServerEnd) mServerEnd->unregisterObject(kPath);
}

bool LoopbackPeer::isConnected() const {
  return mClient && dbus_connection_get_is_connected(mClient) && mServerEnd &&
         mServerEnd->isConnected();
}

std::optional<QDBusMessage> LoopbackPeer::deliver(DBusMessage* message) {
  if (!isConnected()) return std::nullopt;
  dbus_message_set_path(message, kPath);
  dbus_message_set_no_reply(message, true);
  if (!dbus_connection_send(mClient, message, nullptr)) return std::nullopt;
  // No event loop serves the client end, so the message is pushed out here.
  dbus_connection_flush(mClient);
  std::optional<QDBusMessage> received;
  waitFor([&] { return (received = mInbox.take()).has_value(); });
  return received;
}

}  // namespace platform::fuzz
