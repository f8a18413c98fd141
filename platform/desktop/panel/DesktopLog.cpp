#include "platform/desktop/panel/DesktopLog.h"

#include <array>

namespace platform {

const QLoggingCategory& DesktopLog::category() {
  // Warnings and below stay quiet unless the logging rules ask for them.
  static const QLoggingCategory log("lyrabar.desktop", QtCriticalMsg);
  return log;
}

void DesktopLog::tookFallback(Fallback fallback, const QString& why) {
  // Marked only once said, so that a log turned on later still hears of it.
  static std::array<bool, 4> said{};
  bool& once = said.at(static_cast<std::size_t>(fallback));
  if (once || !category().isWarningEnabled()) return;
  once = true;
  qCWarning(DesktopLog::category).noquote() << why;
}

}  // namespace platform
