/*
 * Counts alerts around the wrapped panel's call, so a nested one ending leaves alertIsUp true.
 */
#include "platform/desktop/panel/WatchedAlertPanel.h"

namespace platform {

int WatchedAlertPanel::runModal(const Alert& alert) {
  ++mAlertsUp;
  const int answer = mPanel ? mPanel->runModal(alert) : Alert::kAlternateReturn;
  --mAlertsUp;
  return answer;
}

}  // namespace platform
