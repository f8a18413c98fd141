#pragma once

namespace platform {

// A source of the current time, in seconds from an arbitrary start. Injected into the run loop
// so tests can drive time by hand.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double now() const = 0;
};

}  // namespace platform
