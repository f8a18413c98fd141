#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "platform/services/RemoteControl.h"

namespace platform {

// The program's own object on the session bus, under its application ID, whose name is also
// what keeps Lyrabar to one instance per session: the methods OpenMenu, PlayPause, Next,
// Previous and NextPlayer, and the read-only properties Player, Title, Artist, Album, Text,
// State and Display. Each call is answered at once and carried out later from the event loop,
// never inside the bus's callback; a call that comes while the same one still waits is folded
// into it, so no client can pile up work. When the program says its values may have changed,
// those that did are sent in one PropertiesChanged signal once the event loop turns; nothing
// is sent while nothing changes.
class RemoteControlService : public QDBusVirtualObject {
 public:
  static QString serviceName() { return QStringLiteral("org.lyrabar.Lyrabar"); }
  static QString objectPath() { return QStringLiteral("/org/lyrabar/Lyrabar"); }
  static QString interfaceName() { return QStringLiteral("org.lyrabar.Lyrabar"); }

  // What the methods reach: the menu's opening, which the desktop does as a click, and the
  // program's own commands and values, when it has set them.
  struct Commands {
    std::function<void()> openMenu;
    RemoteControl* remoteControl = nullptr;
    // The display the strip shows on, told as the property Display.
    std::string display;
  };
  enum class Claim { Ours, Taken, Unanswered };

  explicit RemoteControlService(Commands commands);
  ~RemoteControlService() override;
  RemoteControlService(const RemoteControlService&) = delete;
  RemoteControlService& operator=(const RemoteControlService&) = delete;

  // Puts the object on the bus, then asks for the name without queueing for it, waiting at most
  // limit for the answer. Only a claim that is Ours keeps the object there.
  Claim publish(const QDBusConnection& bus, std::chrono::milliseconds limit);
  // The same without waiting, for a bus that comes once the program runs: the object is taken
  // off again when the answer comes and the name is not ours.
  void publishWithoutWaiting(const QDBusConnection& bus);
  // Calls method of the instance that owns the name, waiting at most limit; the reply, or the
  // error that stands for it.
  static QDBusMessage callRunning(const QDBusConnection& bus, const QString& method,
                                  std::chrono::milliseconds limit);
  // The display of the instance that owns the name; absent when it does not say in time.
  static std::optional<std::string> runningDisplay(const QDBusConnection& bus,
                                                   std::chrono::milliseconds limit);

  // Who holds the name, as the bus tells: its unique name, with its process id where the bus
  // gives one; each question waits at most limit.
  static std::string nameHolder(const QDBusConnection& bus, std::chrono::milliseconds limit);

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  void withdraw();
  void valuesMayHaveChanged();
  void tellChanges();
  // Puts the object on the bus; false when the bus refuses it.
  bool registerObject(const QDBusConnection& bus);
  static QDBusMessage nameRequest();
  static Claim claimIn(const QDBusMessage& reply);
  bool handleProperties(const QDBusMessage& message, const QDBusConnection& connection);
  // The action for a method's name; empty for none.
  std::function<void()> actionFor(const QString& method) const;
  QVariantMap properties() const;

  Commands mCommands;
  std::optional<QDBusConnection> mBus;
  std::set<QString> mWaiting;
  // The values as others last heard them, and whether a comparison is due.
  QVariantMap mSent;
  bool mCheckPending = false;
  // Counts publications, so that a late answer to an earlier one is passed over.
  unsigned mPublication = 0;
};

}  // namespace platform
