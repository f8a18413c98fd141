#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class DBusSignalTap;

// The desktop's light or dark preference as the desktop portal states it: the key color-scheme
// of org.freedesktop.appearance, read through org.freedesktop.portal.Settings (ReadOne, or Read
// from a portal that has no ReadOne) and followed through its SettingChanged signal. Nothing
// waits: the question is asked asynchronously, and never starts a portal that is not running,
// so an absent portal costs one quick error. A portal that cannot be asked, or does not know
// the key, says nothing; a portal that starts later is heard from its first change.
class PortalColorScheme {
 public:
  // With each preference the portal states: true for dark, false for light, absent for none.
  using Handler = std::function<void(std::optional<bool> dark)>;

  explicit PortalColorScheme(Handler handler);
  ~PortalColorScheme();
  PortalColorScheme(const PortalColorScheme&) = delete;
  PortalColorScheme& operator=(const PortalColorScheme&) = delete;

  // Starts listening on the bus and asks once. Once only.
  void connect(QDBusConnection connection);

  // The preference a value of color-scheme stands for: 1 dark, 2 light; 0 (no preference), any
  // other number and a value of another type, none. Variants within variants, as some portals
  // answer Read, are opened.
  static std::optional<bool> prefersDark(const QVariant& value);
  // The question for the key, with ReadOne or with Read.
  static QDBusMessage question(bool readOne);

 private:
  void read(bool readOne);

  Handler mHandler;
  std::optional<QDBusConnection> mConnection;
  std::unique_ptr<QObject> mContext;  // owns the pending answers
  std::unique_ptr<DBusSignalTap> mTap;
  bool mHeardChange = false;
};

}  // namespace platform
