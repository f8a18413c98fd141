#pragma once

#include "platform/interface/AlertPanel.h"

namespace platform {

// Alerts as the desktop's modal message boxes: the default button is the one Return presses,
// Escape answers the alternate one, and closing the box counts as any other answer.
class MessageBoxAlertPanel : public AlertPanel {
 public:
  int runModal(const Alert& alert) override;
};

}  // namespace platform
