#pragma once

namespace platform {

// Starts Qt's screen-reader bridge at a moment of our choosing. Qt starts it when a window is first
// shown, and it then asks the session bus, on the main thread and without bound, through the same
// D-Bus thread as every other connection. On a bus that has not answered, the bridge is kept off
// it: the program then has no screen-reader support for the run.
class AccessibilityStarter {
 public:
  // Call before any window is made, and before anything else opens a bus connection.
  static void start(bool sessionBusAnswers);
};

}  // namespace platform
