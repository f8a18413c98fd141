#include "platform/player/MprisProtocol.h"

namespace platform {

bool MprisProtocol::isPlayerName(const QString& busName) {
  return busName.size() > kBusNamePrefix.size() && busName.startsWith(kBusNamePrefix);
}

QDBusMessage MprisProtocol::getPlayerProperties(const QString& busName) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(busName, kObjectPath, kPropertiesInterface, "GetAll");
  call << QString(kPlayerInterface);
  call.setAutoStartService(false);
  return call;
}

QDBusMessage MprisProtocol::raise(const QString& busName) {
  QDBusMessage call = QDBusMessage::createMethodCall(busName, kObjectPath, kRootInterface, "Raise");
  call.setAutoStartService(false);
  return call;
}

}  // namespace platform
