#pragma once

#include <QString>
#include <QStringList>

namespace platform::test {

// dbus-daemon's arguments for a bus of a test's own: the project's bus configuration, which
// starts none of the machine's services, and the address printed on the first line.
inline QStringList privateBusArguments() {
  return {QStringLiteral("--config-file=" LYRABAR_TEST_BUS_CONF), QStringLiteral("--nofork"),
          QStringLiteral("--print-address=1")};
}

}  // namespace platform::test
