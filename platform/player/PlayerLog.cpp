#include "platform/player/PlayerLog.h"

namespace platform {

const QLoggingCategory& PlayerLog::category() {
  // Warnings and below stay quiet unless the logging rules ask for them.
  static const QLoggingCategory log("lyrabar.player", QtCriticalMsg);
  return log;
}

}  // namespace platform
