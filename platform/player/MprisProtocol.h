#pragma once

#include <QDBusMessage>
#include <QLatin1String>
#include <QString>

namespace platform {

// The names of the MPRIS D-Bus interface and the few calls the bridge makes on it. No call made
// here may start a player that is not running.
class MprisProtocol {
 public:
  static constexpr QLatin1String kBusNamePrefix{"org.mpris.MediaPlayer2."};
  static constexpr QLatin1String kObjectPath{"/org/mpris/MediaPlayer2"};
  static constexpr QLatin1String kRootInterface{"org.mpris.MediaPlayer2"};
  static constexpr QLatin1String kPlayerInterface{"org.mpris.MediaPlayer2.Player"};
  static constexpr QLatin1String kPropertiesInterface{"org.freedesktop.DBus.Properties"};
  static constexpr QLatin1String kPropertiesChanged{"PropertiesChanged"};

  // Whether a well-known bus name is an MPRIS player's.
  static bool isPlayerName(const QString& busName);

  // Properties.GetAll of the player interface.
  static QDBusMessage getPlayerProperties(const QString& busName);
  // Properties.GetAll of the root interface: the player's name and what it can do.
  static QDBusMessage getRootProperties(const QString& busName);
  // MediaPlayer2.Raise: show the player's window.
  static QDBusMessage raise(const QString& busName);
  // Player.PlayPause, Player.Previous and Player.Next.
  static QDBusMessage playPause(const QString& busName);
  static QDBusMessage previous(const QString& busName);
  static QDBusMessage next(const QString& busName);
  // Player.Seek by an offset in microseconds, and Properties.Set of the player's Volume.
  static QDBusMessage seek(const QString& busName, qint64 offsetMicroseconds);
  static QDBusMessage setVolume(const QString& busName, double volume);
};

}  // namespace platform
