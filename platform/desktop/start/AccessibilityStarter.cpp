#include "platform/desktop/start/AccessibilityStarter.h"

#include <QAccessible>
#include <QByteArray>

namespace platform {

namespace {

constexpr const char* kBusVariable = "AT_SPI_BUS_ADDRESS";
// A bus named by hand takes the bridge there instead of to the session bus; one under a file
// fails at once, without a word.
constexpr const char* kNowhere = "unix:path=/dev/null/lyrabar-no-accessibility-bus";

}  // namespace

void AccessibilityStarter::start(bool sessionBusAnswers) {
  // The user's own choice of bus is kept; it does not lead to the session bus either.
  if (sessionBusAnswers || qEnvironmentVariableIsSet(kBusVariable)) {
    QAccessible::isActive();
    return;
  }
  qputenv(kBusVariable, QByteArray(kNowhere));
  QAccessible::isActive();
  // The bridge reads it once, as it starts; the programs we start must not.
  qunsetenv(kBusVariable);
}

}  // namespace platform
