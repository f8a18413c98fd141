#pragma once

#include <memory>

#include "platform/interface/AlertPanel.h"

namespace platform {

// The desktop's alert panel, noting whether an alert is up now: a request from another program
// to open the menu is then left alone, as a click on the strip would be, since the alert holds
// the program until it is answered.
class WatchedAlertPanel : public AlertPanel {
 public:
  explicit WatchedAlertPanel(std::unique_ptr<AlertPanel> panel) : mPanel(std::move(panel)) {}

  int runModal(const Alert& alert) override;
  bool alertIsUp() const { return mAlertsUp > 0; }

 private:
  std::unique_ptr<AlertPanel> mPanel;
  int mAlertsUp = 0;
};

}  // namespace platform
