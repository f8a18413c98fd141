#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <functional>

namespace platform {

// Hands every D-Bus signal that matches one rule to a callback, on the thread the tap lives in,
// through that thread's event loop. QtDBus delivers signals only to meta-object methods and this
// library is built without the meta-object compiler, so the tap names QObject's own destroyed()
// as the target, catches the call before it runs, and reads the message from QDBusContext. The
// callback must not destroy the tap.
class DBusSignalTap : public QObject, public QDBusContext {
 public:
  using Handler = std::function<void(const QDBusMessage&)>;

  // An empty service hears every sender.
  DBusSignalTap(QDBusConnection connection, QString service, QString path, QString interface,
                QString member, Handler handler);
  ~DBusSignalTap() override;
  DBusSignalTap(const DBusSignalTap&) = delete;
  DBusSignalTap& operator=(const DBusSignalTap&) = delete;

  // False when the connection refused the rule (a connection that is not connected, for one).
  bool isListening() const { return mListening; }

  void* qt_metacast(const char* className) override;
  int qt_metacall(QMetaObject::Call call, int id, void** arguments) override;

 private:
  QDBusConnection mConnection;
  QString mService, mPath, mInterface, mMember;
  Handler mHandler;
  int mTargetIndex;
  bool mListening = false;
};

}  // namespace platform
