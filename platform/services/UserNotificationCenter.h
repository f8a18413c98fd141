#pragma once

#include <optional>
#include <string>

namespace platform {

// One notice for the desktop's notification area: a title, a line or two of detail and, where
// there is one on this machine, a picture file.
struct UserNotification {
  std::string title;
  std::string informativeText;
  std::optional<std::string> imagePath;
};

// Shows notices to the user outside the program's own windows. Delivering never waits: a notice
// that cannot be shown is dropped. Each notice takes the place of the one delivered before it.
class UserNotificationCenter {
 public:
  virtual ~UserNotificationCenter() = default;
  virtual void deliverNotification(const UserNotification& notification) = 0;
};

}  // namespace platform
