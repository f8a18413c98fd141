#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/desktop/bus/BusRejoinSchedule.h"

namespace platform {

class DBusSignalTap;
class SessionBusConnector;

// Keeps the program on the session bus once it has joined it: hears when the bus goes away (the
// bus library's local Disconnected signal), says so in one line on stderr, tells the program so
// that it drops what it had there, and tries the same address again on the back-off of
// BusRejoinSchedule until a bus answers there. Each try is a SessionBusConnector of its own, so a
// bus that takes the connection and stays silent holds up nothing; it is simply waited for. Every
// connection, the first and each later one, goes to the same receiver.
class SessionBusKeeper {
 public:
  using Receiver = std::function<void(QDBusConnection)>;

  // address is where the tries go; absent: where the bus library would look at each try.
  SessionBusKeeper(RunLoop& runLoop, std::optional<QString> address, Receiver receiver,
                   std::function<void()> lost);
  ~SessionBusKeeper();
  SessionBusKeeper(const SessionBusKeeper&) = delete;
  SessionBusKeeper& operator=(const SessionBusKeeper&) = delete;

  // A connection to the bus: watched from now on, and handed to the receiver.
  void join(QDBusConnection connection);
  // Ends the try under way, waiting at most limit; false when it is stuck in Qt's D-Bus library,
  // with the same consequence as SessionBusConnector::stop.
  bool stop(std::chrono::milliseconds limit);

  bool isJoined() const { return mConnection.has_value(); }
  const BusRejoinSchedule& schedule() const { return mSchedule; }

 private:
  void busWentAway();
  void attempt();
  std::optional<QString> tryAddress() const;

  std::optional<QString> mAddress;
  Receiver mReceiver;
  std::function<void()> mLost;
  std::optional<QDBusConnection> mConnection;
  std::unique_ptr<DBusSignalTap> mDisconnected;
  std::unique_ptr<SessionBusConnector> mTry;
  std::unique_ptr<QObject> mContext;  // receives the loss, posted from the signal's callback
  BusRejoinSchedule mSchedule;
};

}  // namespace platform
