#pragma once

#include <string>

namespace platform {

// The desktop's application launcher: starts an application, or brings it to the front when it
// already runs.
class Workspace {
 public:
  virtual ~Workspace() = default;
  // Options 0 is the plain launch. The answer tells only whether the request could be made.
  virtual bool launchAppWithBundleIdentifier(const std::string& bundleIdentifier,
                                             unsigned options) = 0;
  // Whether a launch could do anything: start the application, or bring it to the front.
  virtual bool canLaunchAppWithBundleIdentifier(const std::string& bundleIdentifier) {
    (void)bundleIdentifier;
    return true;
  }
};

}  // namespace platform
