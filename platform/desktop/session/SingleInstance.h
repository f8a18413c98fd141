#pragma once

#include <QDBusConnection>
#include <functional>
#include <optional>
#include <string>

#include "platform/desktop/bus/RemoteControlService.h"
#include "platform/desktop/session/InstanceLock.h"

namespace platform {

// Decides at start whether Lyrabar already runs in this session: the well-known name on the
// session bus when the bus has come by then, and the lock file in any case, so that a start
// without a bus is caught too. A second start asks the first, over the bus, to open its menu as
// if it had been clicked. A bus that comes only after the start can no longer stop the strip;
// it is then used without the name if another instance holds it. An instance that holds the name
// for another display is another session's, and this one runs on without the name. An owner that
// does not answer as Lyrabar (its interface and its Display) is another program, which may have
// inherited the name from a queue: this start runs without the name and says who holds it.
class SingleInstance {
 public:
  // openMenu and remoteControl are what the program's bus object offers once it is first.
  // display tells this session from another of the same user on the same bus.
  SingleInstance(std::function<void()> openMenu, RemoteControl* remoteControl,
                 std::optional<std::string> lockPath = InstanceLock::defaultPath(),
                 std::string display = InstanceLock::sessionDisplay());

  // The session bus has come. False when this start is the second: the first has then been
  // asked to open its menu, and the connection is of no further use.
  bool connect(const QDBusConnection& bus);
  // From now on the decision stands. With neither the lock nor the name this start is one a
  // later one cannot find, which is said on stderr.
  void started();
  bool anotherRuns() const { return mAnotherRuns || (!mStarted && mLock.heldElsewhere()); }
  // The one line to say so, without its end of line.
  std::string anotherRunsMessage() const;

 private:
  InstanceLock mLock;
  std::string mDisplay;
  RemoteControlService mService;
  bool mStarted = false;
  bool mAnotherRuns = false;
  bool mMenuOpened = false;
  bool mNameOurs = false;
};

}  // namespace platform
