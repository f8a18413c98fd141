#pragma once

#include <functional>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/interface/AlertPanel.h"
#include "platform/interface/StatusBar.h"
#include "platform/interface/Workspace.h"
#include "platform/services/ApplicationFactory.h"
#include "platform/services/RemoteControl.h"
#include "platform/services/SharedFileList.h"
#include "platform/services/UserNotificationCenter.h"

namespace platform {

// The services of the running program, made once by the program's entry and handed to the
// objects that need them.
struct Platform {
  RunLoop& runLoop;
  UserDefaults& userDefaults;
  const Bundle& mainBundle;
  StatusBar& systemStatusBar;
  NotificationCenter& defaultCenter;
  NotificationCenter& distributedCenter;
  NotificationCenter& workspaceCenter;
  ApplicationFactory& applications;
  Workspace& workspace;
  AlertPanel& alerts;
  SharedFileListFactory& sharedFileLists;
  // Ends the application's run loop; the program then tears down and exits.
  std::function<void()> terminate;
  // The desktop's notification area; null where there is none to reach.
  UserNotificationCenter* userNotifications = nullptr;
  // What other programs may ask of the running program; null where nobody can ask.
  RemoteControl* remoteControl = nullptr;
};

}  // namespace platform
