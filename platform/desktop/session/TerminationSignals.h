#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

// Turns SIGTERM, SIGINT and SIGHUP into a call on the Qt event loop, so the program can quit
// through its normal teardown. The signal handler only writes a byte to a pipe; the handler runs
// later, on the main thread. One instance at a time; the default dispositions return when it is
// destroyed.
class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void()> onSignal);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // False when the pipe or the handlers could not be set up; signals then end the process.
  bool isActive() const { return mNotifier != nullptr; }

 private:
  void drain();

  std::function<void()> mOnSignal;
  int mReadFd = -1;
  int mWriteFd = -1;
  std::unique_ptr<QSocketNotifier> mNotifier;
};

}  // namespace platform
