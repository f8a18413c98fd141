#pragma once

#include "platform/interface/AlertPanel.h"

namespace platform {

// Alerts as GTK message dialogs, answered while the event loop runs nested: the default button
// is the one Return presses, Escape answers the alternate one, and closing the dialog counts as
// any other answer. Texts are shown plain, never as markup.
class MessageDialogAlertPanel : public AlertPanel {
 public:
  int runModal(const Alert& alert) override;
};

}  // namespace platform
