#pragma once

#include <memory>
#include <optional>

#include <QByteArray>

#include "platform/desktop/common/Desktop.h"

namespace platform {

// The Wayland desktop: GTK 3 on the compositor, the strip as a layer surface, GTK's menus and
// message dialogs. Qt runs on its offscreen platform in the same loop and only paints the items.
class WaylandDesktop : public Desktop {
 public:
  bool connect() override;
  void applicationStarted() override;
  std::unique_ptr<DesktopPanel> makePanel(StatusBar& bar, RunLoop& runLoop) override;
  std::unique_ptr<AlertPanel> makeAlertPanel() override;

 private:
  // QT_QPA_PLATFORM as it was before Qt was pointed at its offscreen platform.
  std::optional<QByteArray> mPlatformBefore;
};

}  // namespace platform
