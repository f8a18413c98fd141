/*
 * A watcher thread sleeps on a semaphore until a signal handler posts it, then allows the teardown
 * the grace period before calling the expiry callback. The constructor puts its handler in front
 * of the installed ones and keeps those in gPrevious, where the handler finds them to call on. The
 * destructor puts them back and joins the thread, so the object has to be made after the handlers
 * it chains to and destroyed before them.
 */
#include "platform/desktop/session/TerminationDeadline.h"

#include <semaphore.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <iterator>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// What the handler can reach: a semaphore, the one wake-up a signal handler may give, and the
// handlers it stands in front of.
sem_t gSignalled;
std::atomic<bool> gInstalled{false};
struct sigaction gPrevious[std::size(kSignals)];

size_t indexOf(int signal) {
  return static_cast<size_t>(std::find(std::begin(kSignals), std::end(kSignals), signal) -
                             std::begin(kSignals));
}

void onTerminationSignal(int signal) {
  sem_post(&gSignalled);
  const struct sigaction& previous = gPrevious[indexOf(signal)];
  if (previous.sa_flags & SA_SIGINFO) return;  // not one of ours to pass on
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) previous.sa_handler(signal);
}

bool hasHandler(int signal) {
  struct sigaction current {};
  sigaction(signal, nullptr, &current);
  return !(current.sa_flags & SA_SIGINFO) && current.sa_handler != SIG_DFL &&
         current.sa_handler != SIG_IGN;
}

}  // namespace

void TerminationDeadline::defaultExpiry() {
  ::_exit(0);
}

TerminationDeadline::TerminationDeadline(std::chrono::milliseconds grace,
                                         std::function<void()> onExpiry)
    : mGrace(grace), mOnExpiry(std::move(onExpiry)) {
  // One signal without a plain handler leaves the object inactive: nothing is replaced and no
  // thread starts.
  for (int signal : kSignals) {
    if (!hasHandler(signal)) return;
  }
  if (gInstalled.exchange(true)) return;
  sem_init(&gSignalled, 0, 0);
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kSignals) sigaction(signal, &action, &gPrevious[indexOf(signal)]);
  mWatcher = std::thread([this] { watch(); });
}

TerminationDeadline::~TerminationDeadline() {
  if (!mWatcher.joinable()) return;
  // Handlers go back first, so that later signals no longer post to the semaphore destroyed below.
  for (int signal : kSignals) sigaction(signal, &gPrevious[indexOf(signal)], nullptr);
  {
    std::lock_guard lock(mMutex);
    mEnding = true;
  }
  mEnded.notify_all();
  // Wakes a watcher that no signal has reached; mEnding is already set, so its timed wait returns
  // at once.
  sem_post(&gSignalled);
  mWatcher.join();
  sem_destroy(&gSignalled);
  gInstalled.store(false);
}

void TerminationDeadline::watch() {
  while (sem_wait(&gSignalled) != 0 && errno == EINTR) {
  }
  std::unique_lock lock(mMutex);
  if (mEnded.wait_for(lock, mGrace, [this] { return mEnding; })) return;
  if (mOnExpiry) mOnExpiry();
}

}  // namespace platform
