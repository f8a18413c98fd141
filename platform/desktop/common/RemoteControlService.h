#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace platform {

// The program's own object on the session bus, under its application ID, whose name is also
// what keeps Lyrabar to one instance per session. It offers OpenMenu, which a second start
// calls. Each call is answered at once and carried out later from the event loop, never inside
// the bus's callback; calls that come while one is still waiting are folded into it.
class RemoteControlService : public QDBusVirtualObject {
 public:
  static QString serviceName() { return QStringLiteral("org.lyrabar.Lyrabar"); }
  static QString objectPath() { return QStringLiteral("/org/lyrabar/Lyrabar"); }
  static QString interfaceName() { return QStringLiteral("org.lyrabar.Lyrabar"); }

  struct Commands {
    std::function<void()> openMenu;
  };
  enum class Claim { Ours, Taken, Unanswered };

  explicit RemoteControlService(Commands commands);
  ~RemoteControlService() override;
  RemoteControlService(const RemoteControlService&) = delete;
  RemoteControlService& operator=(const RemoteControlService&) = delete;

  // Puts the object on the bus, then asks for the name without queueing for it, waiting at most
  // limit for the answer. Only a claim that is Ours keeps the object there.
  Claim publish(const QDBusConnection& bus, std::chrono::milliseconds limit);
  // Asks the instance that owns the name to carry out method; true once it has answered.
  static bool callRunning(const QDBusConnection& bus, const QString& method,
                          std::chrono::milliseconds limit);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  void withdraw();

  Commands mCommands;
  std::optional<QDBusConnection> mBus;
  bool mOpenMenuWaiting = false;
};

}  // namespace platform
