#pragma once

#include <functional>

#include "platform/AlertPanel.h"
#include "platform/ApplicationFactory.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/SharedFileList.h"
#include "platform/StatusBar.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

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
};

}  // namespace platform
