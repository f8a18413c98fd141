#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class DBusSignalTap;

// Hears the change signals of every MPRIS player on a connection (PropertiesChanged and Seeked) and
// hands on those it can read, with the properties the panel reads taken out of them; a signal of
// another interface or path, or one it cannot read, goes no further (and is said so in the player
// log).
class MprisPlayerSignals {
 public:
  enum class Interface { Player, Root };
  // sender is the unique connection name of the player that sent it.
  using PropertiesHandler =
      std::function<void(Interface interface, const QString& sender, const QVariantMap& changed,
                         const QStringList& invalidated)>;

  using SeekedHandler = std::function<void(const QString& sender, std::int64_t microseconds)>;

  MprisPlayerSignals(QDBusConnection connection, PropertiesHandler handler,
                     SeekedHandler seekedHandler);
  ~MprisPlayerSignals();
  MprisPlayerSignals(const MprisPlayerSignals&) = delete;
  MprisPlayerSignals& operator=(const MprisPlayerSignals&) = delete;

 private:
  void propertiesChanged(const QDBusMessage& signal) const;
  void seeked(const QDBusMessage& signal) const;

  PropertiesHandler mPropertiesChanged;
  SeekedHandler mSeeked;
  std::unique_ptr<DBusSignalTap> mPropertiesTap;
  std::unique_ptr<DBusSignalTap> mSeekedTap;
};

}  // namespace platform
