#pragma once

#include "platform/foundation/Clock.h"

namespace platform {

// The monotonic wall clock of the machine.
class SteadyClock : public Clock {
 public:
  double now() const override;
};

}  // namespace platform
