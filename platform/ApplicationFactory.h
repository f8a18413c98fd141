#pragma once

#include <memory>
#include <string>

#include "platform/PlayerApplication.h"

namespace platform {

// Makes scripting objects for applications named by bundle identifier.
class ApplicationFactory {
 public:
  virtual ~ApplicationFactory() = default;
  // A new object for the application, or null when it cannot be found.
  virtual std::shared_ptr<PlayerApplication> applicationWithBundleIdentifier(
      const std::string& bundleIdentifier) = 0;
};

}  // namespace platform
