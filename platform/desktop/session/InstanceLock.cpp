#include "platform/desktop/session/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Only where nobody else can put anything may what stands in the lock's place be taken away.
bool isPrivateFolder(const std::string& folder) {
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
         info.st_uid == ::geteuid() && (info.st_mode & 0777) == 0700;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The user's own regular file at path, opened without following a link, and made anew (never
// through a link) where there is none; -1 when there is none to be had.
int openOwnFile(const std::string& path) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Not blocking on a pipe put in the file's place.
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) return fd;
      if (errno == EEXIST) continue;  // another start made it meanwhile
      std::fprintf(stderr, "lyrabar: cannot make the instance lock %s: %s\n", path.c_str(),
                   std::strerror(errno));
      return -1;
    }
    if (fd >= 0) {
      struct stat info {};
      if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
        return fd;
      }
      ::close(fd);
    }
    // A link, a folder, a file of another user's or one that cannot be opened is in the way.
    if (!isPrivateFolder(folderOf(path))) {
      std::fprintf(stderr,
                   "lyrabar: %s is not a file of this user's, and its folder is not the user's "
                   "alone to replace it; no instance lock\n",
                   path.c_str());
      return -1;
    }
    struct stat in {};
    const bool folder = ::lstat(path.c_str(), &in) == 0 && S_ISDIR(in.st_mode);
    // A folder is taken away only while empty: what it holds is somebody's.
    if ((folder ? ::rmdir(path.c_str()) : ::unlink(path.c_str())) != 0 && errno != ENOENT) {
      std::fprintf(stderr, "lyrabar: cannot replace %s, which is not a lock file: %s\n",
                   path.c_str(), std::strerror(errno));
      return -1;
    }
  }
  return -1;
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
  const int descriptor = openOwnFile(*path);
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
