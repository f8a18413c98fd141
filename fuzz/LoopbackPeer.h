#pragma once

#include <dbus/dbus.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServer>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QTimer>
#include <optional>

namespace platform::fuzz {

// A private D-Bus connection inside this process: a QtDBus server end and a libdbus client
// end. A message the client sends is read by QtDBus exactly as one from the session bus, wire
// form and all. Needs a running QCoreApplication; one message at a time.
class LoopbackPeer {
 public:
  LoopbackPeer();
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  static constexpr const char* kPath = "/fuzz";

  // True once both ends are connected.
  bool isConnected() const;
  // Sends a method call for kPath from the client end and returns it as the server end read
  // it; absent when it did not arrive in time.
  std::optional<QDBusMessage> deliver(DBusMessage* message);

 private:
  // Receives on QtDBus's own thread.
  class Inbox : public QDBusVirtualObject {
   public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override;
    std::optional<QDBusMessage> take();

   private:
    QMutex mMutex;
    std::optional<QDBusMessage> mMessage;
  };

  QDBusServer mServer;
  std::optional<QDBusConnection> mServerEnd;
  DBusConnection* mClient = nullptr;
  Inbox mInbox;
  // Wakes the waiting loop now and then, so that its deadline is looked at.
  QTimer mTick;
};

}  // namespace platform::fuzz
