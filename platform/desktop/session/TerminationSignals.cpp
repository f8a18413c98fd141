#include "platform/desktop/session/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include <QSocketNotifier>

namespace platform {

namespace {

// The handler can reach nothing but this: a signal handler has no way to carry a pointer.
std::atomic<int> gWriteFd{-1};

void onTerminationSignal(int) {
  const int fd = gWriteFd.load();
  if (fd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
}

// A closed terminal's SIGHUP, too: its default action would skip the teardown.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal)
    : mOnSignal(std::move(onSignal)) {
  int fds[2];
  if (gWriteFd.load() >= 0 || ::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  mReadFd = fds[0];
  mWriteFd = fds[1];
  gWriteFd.store(mWriteFd);

  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) sigaction(signal, &action, nullptr);

  mNotifier = std::make_unique<QSocketNotifier>(mReadFd, QSocketNotifier::Read);
  QObject::connect(mNotifier.get(), &QSocketNotifier::activated, [this] { drain(); });
}

TerminationSignals::~TerminationSignals() {
  if (mReadFd < 0) return;
  mNotifier.reset();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
  gWriteFd.store(-1);
  ::close(mReadFd);
  ::close(mWriteFd);
}

void TerminationSignals::drain() {
  char buffer[64];
  while (::read(mReadFd, buffer, sizeof buffer) > 0) {
  }
  if (mOnSignal) mOnSignal();
}

}  // namespace platform
