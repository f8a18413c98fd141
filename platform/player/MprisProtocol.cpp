/*
 * Builds the D-Bus messages for a player but sends none; that is left to the caller. Property
 * reads go through getAllProperties() and everything else through command(), and both turn service
 * starting off, so a new call built on either keeps that rule.
 */
#include "platform/player/MprisProtocol.h"

#include <QDBusVariant>

namespace platform {

bool MprisProtocol::isPlayerName(const QString& busName) {
  // The size test refuses the bare prefix, which names no player: "org.mpris.MediaPlayer2.x"
  // passes, "org.mpris.MediaPlayer2." does not.
  return busName.size() > kBusNamePrefix.size() && busName.startsWith(kBusNamePrefix);
}

namespace {

QDBusMessage getAllProperties(const QString& busName, QLatin1String interface) {
  QDBusMessage call = QDBusMessage::createMethodCall(busName, MprisProtocol::kObjectPath,
                                                     MprisProtocol::kPropertiesInterface, "GetAll");
  call << QString(interface);
  // Without this the bus may launch an activatable service to answer a name nobody owns.
  call.setAutoStartService(false);
  return call;
}

QDBusMessage command(const QString& busName, QLatin1String interface, const char* member) {
  QDBusMessage call = QDBusMessage::createMethodCall(busName, MprisProtocol::kObjectPath, interface,
                                                     QString::fromLatin1(member));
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
  return command(busName, kRootInterface, "Raise");
}

QDBusMessage MprisProtocol::playPause(const QString& busName) {
  return command(busName, kPlayerInterface, "PlayPause");
}

QDBusMessage MprisProtocol::previous(const QString& busName) {
  return command(busName, kPlayerInterface, "Previous");
}

QDBusMessage MprisProtocol::next(const QString& busName) {
  return command(busName, kPlayerInterface, "Next");
}

QDBusMessage MprisProtocol::seek(const QString& busName, qint64 offsetMicroseconds) {
  QDBusMessage call = command(busName, kPlayerInterface, "Seek");
  // Must stay a 64-bit integer, since the argument's C++ type decides the D-Bus type sent. A
  // negative offset moves back: -5000000 is five seconds.
  call << offsetMicroseconds;
  return call;
}

QDBusMessage MprisProtocol::setVolume(const QString& busName, double volume) {
  QDBusMessage call = command(busName, kPropertiesInterface, "Set");
  // Set takes interface, property name and value in this order. The QDBusVariant wrapper makes the
  // value travel as a D-Bus variant; a bare double would give the call another signature.
  call << QString(kPlayerInterface) << QStringLiteral("Volume")
       << QVariant::fromValue(QDBusVariant(volume));
  return call;
}

}  // namespace platform
