#include "platform/player/DBusSignalTap.h"

#include <cstring>

namespace platform {

namespace {
// QtDBus wants the target as SLOT() spells it: a type code, then the normalised signature.
constexpr const char* kTarget = "1destroyed()";
}  // namespace

DBusSignalTap::DBusSignalTap(QDBusConnection connection, QString service, QString path,
                             QString interface, QString member, Handler handler)
    : mConnection(std::move(connection)),
      mService(std::move(service)),
      mPath(std::move(path)),
      mInterface(std::move(interface)),
      mMember(std::move(member)),
      mHandler(std::move(handler)),
      mTargetIndex(QObject::staticMetaObject.indexOfMethod(kTarget + 1)) {
  if (mTargetIndex >= 0 && mHandler) {
    mListening = mConnection.connect(mService, mPath, mInterface, mMember, this, kTarget);
  }
}

DBusSignalTap::~DBusSignalTap() {
  if (mListening) mConnection.disconnect(mService, mPath, mInterface, mMember, this, kTarget);
}

void* DBusSignalTap::qt_metacast(const char* className) {
  // QtDBus finds the context of a delivery this way, as it would in a class the compiler saw.
  if (className && std::strcmp(className, "QDBusContext") == 0) {
    return static_cast<QDBusContext*>(this);
  }
  return QObject::qt_metacast(className);
}

int DBusSignalTap::qt_metacall(QMetaObject::Call call, int id, void** arguments) {
  if (call == QMetaObject::InvokeMetaMethod && id == mTargetIndex && calledFromDBus()) {
    mHandler(message());
    return -1;
  }
  return QObject::qt_metacall(call, id, arguments);
}

}  // namespace platform
