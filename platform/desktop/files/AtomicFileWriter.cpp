#include "platform/desktop/files/AtomicFileWriter.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QString>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {

// "<target>.saving-" and twelve lowercase hex digits. Distinct enough that no file a person
// names by hand (a "lyrabar.conf.backup", say) ever matches it.
constexpr std::string_view kInfix = ".saving-";
constexpr std::size_t kSuffixLength = 12;

std::string randomSuffix() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string suffix;
  while (suffix.size() < kSuffixLength) {
    quint32 bits = QRandomGenerator::global()->generate();
    for (int i = 0; i < 8 && suffix.size() < kSuffixLength; ++i, bits >>= 4) {
      suffix += kDigits[bits & 0xF];
    }
  }
  return suffix;
}

std::string describe(const char* what, int error) {
  return std::string(what) + ": " + std::strerror(error);
}

bool writeAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t written = ::write(fd, contents.data(), contents.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    contents.remove_prefix(std::size_t(written));
  }
  return true;
}

// Closes the descriptor when the scope ends, whichever way it ends.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : mFd(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (mFd >= 0) ::close(mFd);
  }
  int get() const { return mFd; }

 private:
  int mFd;
};

// Whether the name still leads to the open file, not to nothing or to another file.
bool namesFile(const std::string& name, int fd) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::lstat(name.c_str(), &named) == 0 &&
         named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Holds an exclusive flock on a folder while it lives. Folders take flock on Linux, and locking
// the folder leaves no lock file of its own beside the user's.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : mFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // A writer holds it for one small file's read and write; one that holds it far longer is
    // not ours, and is not waited on for ever.
    constexpr int kAttempts = 400;
    constexpr timespec kPause{0, 5'000'000};
    for (int attempt = 0; mFd >= 0 && attempt < kAttempts; ++attempt) {
      if (::flock(mFd, LOCK_EX | LOCK_NB) == 0 || (errno != EWOULDBLOCK && errno != EINTR)) return;
      ::nanosleep(&kPause, nullptr);
    }
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() {
    if (mFd >= 0) ::close(mFd);
  }

 private:
  int mFd;
};

}  // namespace

std::optional<std::string> AtomicFileWriter::update(const std::string& path, const Edit& edit,
                                                    const Sync& sync) {
  const std::string target = resolvedPath(path);
  const std::filesystem::path folder = std::filesystem::path(target).parent_path();
  const FolderLock lock(folder.empty() ? std::string(".") : folder.string());
  const std::optional<std::string> contents = edit(target);
  if (!contents) return std::nullopt;
  return replace(target, *contents, sync);
}

std::optional<std::string> AtomicFileWriter::replace(const std::string& path,
                                                     std::string_view contents, const Sync& sync) {
  const std::string target = resolvedPath(path);
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = target + std::string(kInfix) + randomSuffix();
    // Private until it carries the old file's mode; a new file gets the usual mode under umask.
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                exists ? 0600 : 0666);
    if (fd < 0 && errno != EEXIST) return describe("cannot create a temporary file", errno);
    // The lock tells a starting instance that this file is in use. A cleaner that locked it
    // between our create and our lock removes it, and may be done before we lock it: so once we
    // hold it the name must still be our file, else start over under another name. Where the
    // file system has no locks we go on without: a cleaner there cannot lock it either.
    if (fd >= 0 && ((::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) ||
                    !namesFile(temporary, fd))) {
      ::close(fd);
      fd = -1;
    }
  }
  if (fd < 0) return std::string("cannot create a temporary file");
  const FileDescriptor file(fd);

  const auto fail = [&](const char* what) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return describe(what, error);
  };
  if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0) return fail("cannot set the mode");
  if (!writeAll(fd, contents)) return fail("cannot write");
  // Without this a power cut soon after the rename can leave an empty file in place of both.
  if (sync(fd) != 0) return fail("cannot flush");
  // The lock is held until after the rename, so the temporary is never unlocked under its name.
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("cannot replace the file");
  return std::nullopt;
}

void AtomicFileWriter::removeStaleTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const fs::path target(resolvedPath(path));
  const std::string targetName = target.filename().string();
  std::error_code error;
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  fs::directory_iterator entries(folder, error);
  for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
    const std::string name = entries->path().filename().string();
    if (!isTemporaryName(name, targetName)) continue;
    const std::string candidate = entries->path().string();
    // Not following links and not waiting on a pipe: only a regular file of that name is ours.
    const int fd = ::open(candidate.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    const FileDescriptor file(fd);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) continue;  // its writer is still at work
    // The name must still be the file we hold: a writer may have renamed it away meanwhile.
    if (!namesFile(candidate, fd)) continue;
    ::unlink(candidate.c_str());
  }
}

std::string AtomicFileWriter::resolvedPath(const std::string& path) {
  // Followed by hand rather than canonicalized, so that a link to a file not made yet still
  // names where that file goes.
  QFileInfo info(QString::fromStdString(path));
  int depth = 128;
  while (--depth > 0 && info.isSymLink()) info.setFile(info.symLinkTarget());
  return depth > 0 ? info.filePath().toStdString() : path;
}

bool AtomicFileWriter::isTemporaryName(std::string_view name, std::string_view targetName) {
  if (name.size() != targetName.size() + kInfix.size() + kSuffixLength) return false;
  if (name.substr(0, targetName.size()) != targetName) return false;
  if (name.substr(targetName.size(), kInfix.size()) != kInfix) return false;
  for (const char c : name.substr(targetName.size() + kInfix.size())) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace platform
