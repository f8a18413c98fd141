#include "platform/desktop/session/SingleInstance.h"

#include <QDBusMessage>

#include <chrono>
#include <cstdio>

namespace platform {

namespace {

// The bus has just answered the greeting: it answers this within milliseconds, or not at all.
constexpr std::chrono::milliseconds kClaimWait(500);
// The first instance answers from its event loop, which a dialog of its own may hold a while.
constexpr std::chrono::milliseconds kCallWait(1000);

}  // namespace

SingleInstance::SingleInstance(std::function<void()> openMenu, RemoteControl* remoteControl,
                               std::optional<std::string> lockPath, std::string display)
    : mLock(std::move(lockPath)),
      mDisplay(display),
      mService({std::move(openMenu), remoteControl, std::move(display)}) {}

bool SingleInstance::connect(const QDBusConnection& bus) {
  if (!mStarted && !mAnotherRuns) {
    // The lock is per display: a first instance without a bus holds no name to find it by.
    const RemoteControlService::Claim claim = mLock.heldElsewhere()
                                                  ? RemoteControlService::Claim::Taken
                                                  : mService.publish(bus, kClaimWait);
    mNameOurs = claim == RemoteControlService::Claim::Ours;
    if (claim != RemoteControlService::Claim::Taken) return true;
    // Only an owner that answers as Lyrabar, with its display, is one: another program may hold
    // the name, or have inherited it from a queue when an earlier Lyrabar ended.
    const std::optional<std::string> theirs = RemoteControlService::runningDisplay(bus, kCallWait);
    if (!mLock.heldElsewhere()) {
      if (!theirs) {
        std::fprintf(stderr,
                     "lyrabar: %s is held by %s, which does not answer as Lyrabar; running "
                     "without the name\n",
                     qPrintable(RemoteControlService::serviceName()),
                     RemoteControlService::nameHolder(bus, kClaimWait).c_str());
        return true;
      }
      // Two sessions of one user may share one bus: the name then belongs to the other's strip.
      if (*theirs != mDisplay) return true;
    }
    mAnotherRuns = true;
    // The lock tells that a Lyrabar runs here; its menu is asked for only of one that answers.
    if (theirs) {
      const QDBusMessage reply =
          RemoteControlService::callRunning(bus, QStringLiteral("OpenMenu"), kCallWait);
      mMenuOpened = reply.type() == QDBusMessage::ReplyMessage;
    }
    return false;
  }
  // Once the strip shows, nothing waits for the bus: the name is ours if it is free.
  if (!mAnotherRuns) mService.publishWithoutWaiting(bus);
  return !mAnotherRuns;
}

void SingleInstance::started() {
  mStarted = true;
  if (!mLock.held() && !mNameOurs && !mAnotherRuns) {
    std::fprintf(stderr,
                 "lyrabar: neither the instance lock nor the bus name could be had; a second "
                 "start in this session cannot be detected\n");
  }
}

std::string SingleInstance::anotherRunsMessage() const {
  return mMenuOpened ? "lyrabar: Lyrabar already runs in this session; its menu is open there"
                     : "lyrabar: Lyrabar already runs in this session";
}

}  // namespace platform
