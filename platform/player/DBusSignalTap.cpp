/*
 * Subscribes to one D-Bus match rule for the object's lifetime and passes each matching message to
 * the handler.
 */
#include "platform/player/DBusSignalTap.h"

namespace platform {

DBusSignalTap::DBusSignalTap(QDBusConnection connection, QString service, QString path,
                             QString interface, QString member, Handler handler)
    : mConnection(std::move(connection)),
      mService(std::move(service)),
      mPath(std::move(path)),
      mInterface(std::move(interface)),
      mMember(std::move(member)),
      mHandler(std::move(handler)) {
  // Without a handler there is no subscription, so deliver() is not connected to call an empty
  // function, which would throw.
  if (mHandler) {
    mListening = mConnection.connect(mService, mPath, mInterface, mMember, this,
                                     SLOT(deliver(QDBusMessage)));
  }
}

DBusSignalTap::~DBusSignalTap() {
  if (mListening) {
    // Must name the same rule and slot as the connect call, which is why the strings are kept.
    mConnection.disconnect(mService, mPath, mInterface, mMember, this,
                           SLOT(deliver(QDBusMessage)));
  }
}

void DBusSignalTap::deliver(const QDBusMessage& message) { mHandler(message); }

}  // namespace platform
