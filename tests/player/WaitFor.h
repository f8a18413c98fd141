#pragma once

#include <chrono>
#include <functional>

namespace platform::test {

// Runs the Qt event loop until the condition holds or the limit passes; true when it held. It
// waits on events, with a short timer so that the condition is looked at again now and then.
bool waitFor(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::seconds(5));

}  // namespace platform::test
