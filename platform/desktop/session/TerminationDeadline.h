#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

// Gives the program a deadline once SIGTERM, SIGINT or SIGHUP has come: the handlers already
// installed (TerminationSignals) still run, and the program quits through its own teardown; when it
// has not got through it within the grace, onExpiry ends the process. A main thread held inside a
// library call never reads the signal's note, and would otherwise ignore the signal. Chains onto
// handlers only: with none installed the signals end the process anyway. One instance at a time.
class TerminationDeadline {
 public:
  // By default the process ends with status 0, as after a normal quit: the settings have reached
  // their file as each was written.
  explicit TerminationDeadline(std::chrono::milliseconds grace,
                               std::function<void()> onExpiry = defaultExpiry);
  ~TerminationDeadline();
  TerminationDeadline(const TerminationDeadline&) = delete;
  TerminationDeadline& operator=(const TerminationDeadline&) = delete;

  bool isActive() const { return mWatcher.joinable(); }

 private:
  static void defaultExpiry();
  void watch();

  std::chrono::milliseconds mGrace;
  std::function<void()> mOnExpiry;
  std::mutex mMutex;
  std::condition_variable mEnded;
  bool mEnding = false;
  std::thread mWatcher;
};

}  // namespace platform
