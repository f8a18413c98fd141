#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>

namespace platform {

// Hands every D-Bus signal that matches one rule to a callback, on the thread the tap lives in,
// through that thread's event loop. The callback must not destroy the tap.
class DBusSignalTap : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<void(const QDBusMessage&)>;

  // An empty service hears every sender.
  DBusSignalTap(QDBusConnection connection, QString service, QString path, QString interface,
                QString member, Handler handler);
  ~DBusSignalTap() override;
  DBusSignalTap(const DBusSignalTap&) = delete;
  DBusSignalTap& operator=(const DBusSignalTap&) = delete;

 private Q_SLOTS:
  void deliver(const QDBusMessage& message);

 private:
  QDBusConnection mConnection;
  QString mService, mPath, mInterface, mMember;
  Handler mHandler;
  bool mListening = false;
};

}  // namespace platform
