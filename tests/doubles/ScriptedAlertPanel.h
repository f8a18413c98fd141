#pragma once

#include <vector>

#include "platform/interface/AlertPanel.h"

namespace platform {

// Alerts for tests: each one shown is recorded and answered with the value set beforehand.
class ScriptedAlertPanel : public AlertPanel {
 public:
  int answer = Alert::kDefaultReturn;
  std::vector<Alert> shown;

  int runModal(const Alert& alert) override {
    shown.push_back(alert);
    return answer;
  }
};

}  // namespace platform
