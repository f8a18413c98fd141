#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace platform {

class DBusSignalTap;

// "lyrabar --watch": follows the Lyrabar that runs in this session through its bus object and
// prints what its strip shows, one line each time that changes, as plain text or as one JSON
// object a line (text, tooltip, class, alt) for other bars. It listens for the object's
// PropertiesChanged and reads the values once, so it costs nothing while nothing changes. With
// no Lyrabar running it says so and ends with status 1, and so when the one followed goes;
// SIGINT, SIGTERM and SIGHUP end it with status 0.
class StatusWatch {
 public:
  using Output = std::function<void(const std::string& line)>;

  // refused is told the reply when no Lyrabar gives its values, gone when the one followed has
  // left the bus; either ends the watch.
  StatusWatch(QDBusConnection bus, bool json, Output output,
              std::function<void(const QDBusMessage&)> refused, std::function<void()> gone);
  ~StatusWatch();
  StatusWatch(const StatusWatch&) = delete;
  StatusWatch& operator=(const StatusWatch&) = delete;

  // Listens, then asks for the values; the first line comes with their answer.
  void start();

  // The line for the values, without its end.
  static std::string lineFor(const QVariantMap& values, bool json);
  // The process's work, on the session bus until interrupted; the exit status.
  static int run(int argc, char** argv, bool json);

 private:
  void take(const QVariantMap& changed);

  QDBusConnection mBus;
  bool mJson;
  Output mOutput;
  std::function<void(const QDBusMessage&)> mRefused;
  std::function<void()> mGone;
  // Until the values have come, changes are only noted.
  bool mRead = false;
  QVariantMap mValues;
  std::optional<std::string> mPrinted;
  std::unique_ptr<DBusSignalTap> mTap;
  std::unique_ptr<QDBusServiceWatcher> mOwnerWatcher;
  std::unique_ptr<QDBusPendingCallWatcher> mReading;
};

}  // namespace platform
