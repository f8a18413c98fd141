#include "platform/desktop/common/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

namespace {

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// A display name as part of a file name: ":0" stays, a slash or space does not.
std::string fileNamePart(const std::string& display) {
  std::string part;
  for (const char c : display) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == ':' || c == '-' || c == '_';
    part += plain ? c : '_';
  }
  return part;
}

}  // namespace

std::string InstanceLock::sessionDisplay() {
  const std::string display = variable("DISPLAY");
  return display.empty() ? variable("WAYLAND_DISPLAY") : display;
}

std::optional<std::string> InstanceLock::defaultPath() {
  const std::string runtime = variable("XDG_RUNTIME_DIR");
  if (runtime.empty() || runtime.front() != '/') return std::nullopt;
  // The display tells sessions of one user apart, which share the runtime folder.
  const std::string display = sessionDisplay();
  return runtime + "/lyrabar-" + (display.empty() ? "none" : fileNamePart(display)) + ".lock";
}

InstanceLock::InstanceLock(std::optional<std::string> path) {
  if (!path) return;
  const int descriptor = ::open(path->c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (descriptor < 0) return;
  int result = 0;
  do {
    result = ::flock(descriptor, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) {
    mDescriptor = descriptor;
    return;
  }
  mHeldElsewhere = errno == EWOULDBLOCK;
  ::close(descriptor);
}

InstanceLock::~InstanceLock() {
  // Closing the descriptor releases the lock; the file stays for the next start.
  if (mDescriptor >= 0) ::close(mDescriptor);
}

}  // namespace platform
