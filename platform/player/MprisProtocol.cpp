#include "platform/player/MprisProtocol.h"

namespace platform {

bool MprisProtocol::isPlayerName(const QString& busName) {
  return busName.size() > kBusNamePrefix.size() && busName.startsWith(kBusNamePrefix);
}

namespace {

QDBusMessage getAllProperties(const QString& busName, QLatin1String interface) {
  QDBusMessage call = QDBusMessage::createMethodCall(busName, MprisProtocol::kObjectPath,
                                                     MprisProtocol::kPropertiesInterface, "GetAll");
  call << QString(interface);
  call.setAutoStartService(false);
  return call;
}

}  // namespace

QDBusMessage MprisProtocol::getPlayerProperties(const QString& busName) {
  return getAllProperties(busName, kPlayerInterface);
}

QDBusMessage MprisProtocol::getRootProperties(const QString& busName) {
  return getAllProperties(busName, kRootInterface);
}

QDBusMessage MprisProtocol::raise(const QString& busName) {
  QDBusMessage call = QDBusMessage::createMethodCall(busName, kObjectPath, kRootInterface, "Raise");
  call.setAutoStartService(false);
  return call;
}

}  // namespace platform
