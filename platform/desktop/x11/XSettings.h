#pragma once

#include <QByteArray>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The desktop's settings as its settings daemon publishes them on the X server (the XSETTINGS
// protocol: the property _XSETTINGS_SETTINGS of the window that owns the selection
// _XSETTINGS_S<screen>), read once per call. Nothing when no settings daemon runs.
class XSettings {
 public:
  // The text setting of that name in a property's bytes; absent when missing, of another type or
  // when the bytes are cut short.
  static std::optional<std::string> stringIn(const QByteArray& data, std::string_view name);
  // The same, from the display Qt is connected to.
  static std::optional<std::string> string(std::string_view name);
};

}  // namespace platform
