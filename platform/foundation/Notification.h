#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Dictionary.h"

namespace platform {

// A posted notification: its name and, where the poster gave one, its payload.
struct Notification {
  std::string name;
  std::optional<Dictionary> userInfo;
};

}  // namespace platform
