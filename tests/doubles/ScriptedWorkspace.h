#pragma once

#include <string>
#include <vector>

#include "platform/interface/Workspace.h"

namespace platform {

// A launcher for tests: records every launch asked of it and answers as told.
class ScriptedWorkspace : public Workspace {
 public:
  struct Launch {
    std::string bundleIdentifier;
    unsigned options;
  };
  std::vector<Launch> launches;
  bool succeeds = true;
  // Whether it claims it could start or bring forward the application.
  bool canLaunch = true;

  bool launchAppWithBundleIdentifier(const std::string& bundleIdentifier,
                                     unsigned options) override {
    launches.push_back({bundleIdentifier, options});
    return succeeds;
  }
  bool canLaunchAppWithBundleIdentifier(const std::string&) override { return canLaunch; }
};

}  // namespace platform
