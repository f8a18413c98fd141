#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/services/UserNotificationCenter.h"

namespace platform {

// Notices through the session's notification server (org.freedesktop.Notifications). Each new
// notice replaces the program's previous one; while the server has not yet said which id it
// gave the previous notice, the next waits for that answer, and only the newest waiting notice
// is sent. Nothing goes to the bus before the first notice, which waits for the server to say
// what it can show. With no connection, or no server on the bus, notices are dropped and nothing
// waits.
class FreedesktopNotifications : public QObject, public UserNotificationCenter {
 public:
  FreedesktopNotifications() = default;
  ~FreedesktopNotifications() override;

  // The bus to use, sending nothing yet; notices delivered before this are dropped. A connection
  // that has closed is replaced by the next one, and the notice shown on it is forgotten.
  void connect(QDBusConnection connection);
  void deliverNotification(const UserNotification& notification) override;

  // Body texts are read as markup by servers that say they can ("body-markup"), so outside text
  // is escaped for those, and for a server that does not say.
  static QString escapedBody(const QString& text);

 private:
  void askCapabilities();
  void send(const UserNotification& notification);
  void sendWaiting();

  std::optional<QDBusConnection> mConnection;
  std::uint32_t mShownId = 0;
  bool mSending = false;
  bool mAskedCapabilities = false;
  std::optional<UserNotification> mWaiting;
  std::optional<bool> mBodyMarkup;
};

}  // namespace platform
