#include "platform/services/SharedFileList.h"

#include <algorithm>

#include "platform/foundation/RunLoop.h"

namespace platform {

SharedFileList::~SharedFileList() {
  // A report still waiting on the loop would call into a list that is gone.
  for (const auto& registration : mRegistrations) {
    if (registration.pending) registration.pending->invalidate();
  }
}

void SharedFileList::addObserver(RunLoop& runLoop, TimerMode mode, Observer observer,
                                 void* context) {
  if (!observer) return;
  const bool registered =
      std::any_of(mRegistrations.begin(), mRegistrations.end(),
                  [&](const Registration& r) { return r.is(&runLoop, mode, observer, context); });
  if (!registered) mRegistrations.push_back(Registration{&runLoop, mode, observer, context, {}});
}

void SharedFileList::removeObserver(RunLoop& runLoop, TimerMode mode, Observer observer,
                                    void* context) {
  std::erase_if(mRegistrations, [&](const Registration& r) {
    const bool match = r.is(&runLoop, mode, observer, context);
    if (match && r.pending) r.pending->invalidate();
    return match;
  });
}

void SharedFileList::listChanged() {
  for (auto& registration : mRegistrations) {
    if (registration.pending && registration.pending->isValid()) continue;
    // A one-shot timer due at once, in the observer's mode: it waits while the loop runs in
    // another mode, and changes until it fires make a single report.
    RunLoop* runLoop = registration.runLoop;
    const TimerMode mode = registration.mode;
    const Observer observer = registration.observer;
    void* context = registration.context;
    registration.pending = runLoop->addTimer(runLoop->now(), 0, false, mode, [=, this](Timer&) {
      deliver(observer, context, runLoop, mode);
    });
  }
}

void SharedFileList::deliver(Observer observer, void* context, RunLoop* runLoop, TimerMode mode) {
  auto it = std::find_if(mRegistrations.begin(), mRegistrations.end(), [&](const Registration& r) {
    return r.is(runLoop, mode, observer, context);
  });
  if (it == mRegistrations.end()) return;
  // Cleared first, so a change made by the observer itself is reported again. The call is the
  // last thing done here: the observer may remove itself or end the list.
  it->pending.reset();
  observer(*this, context);
}

}  // namespace platform
