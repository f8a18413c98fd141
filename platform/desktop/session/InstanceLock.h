#pragma once

#include <optional>
#include <string>

namespace platform {

// A lock file in the user's runtime folder, one for each display, held with flock while this
// object lives: what keeps Lyrabar to one strip per session when there is no session bus. The
// kernel drops the lock with the process, so a crash leaves nothing stale, and the descriptor is
// not inherited by programs started from here. The file is never reached through a link, and
// no file elsewhere is made or locked: a link, a folder (while empty), a file of another user's
// or one that cannot be opened in its place is replaced by a fresh file only where the folder is
// the user's alone (mode 0700); elsewhere that is said on stderr and no lock is held.
class InstanceLock {
 public:
  // $XDG_RUNTIME_DIR/lyrabar-<display>.lock; absent without a runtime folder.
  static std::optional<std::string> defaultPath();
  // The display this session shows on (DISPLAY, else WAYLAND_DISPLAY), which tells two sessions
  // of one user apart; empty when there is none.
  static std::string sessionDisplay();

  // Tries the lock once, at once; absent path: no lock, and nobody else's either.
  explicit InstanceLock(std::optional<std::string> path = defaultPath());
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  bool held() const { return mDescriptor >= 0; }
  // Another process held the lock when it was tried.
  bool heldElsewhere() const { return mHeldElsewhere; }

 private:
  int mDescriptor = -1;
  bool mHeldElsewhere = false;
};

}  // namespace platform
