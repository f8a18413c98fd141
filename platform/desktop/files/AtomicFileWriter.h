#pragma once

#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Replaces a small file's contents in one step: the text goes to a temporary file beside the
// target, which is renamed over it, so readers see the old file or the new one and never a part.
// A writer killed midway leaves its temporary behind; removeStaleTemporaries clears those of a
// target at the next start. A symbolic link at the path is followed, so the link stays a link.
// The folder's lock serialises updates of its files; a plain replace does not wait for it.
class AtomicFileWriter {
 public:
  // How the temporary's contents reach the disk before the rename: fsync(2), or what a test
  // puts in its place to watch the order; 0 on success, else -1 with errno set.
  using Sync = std::function<int(int fd)>;

  // Absent on success, else a short reason.
  static std::optional<std::string> replace(const std::string& path, std::string_view contents,
                                            const Sync& sync = ::fsync);

  // What an update writes, given the file's resolved path under the lock; absent writes nothing.
  using Edit = std::function<std::optional<std::string>(const std::string& target)>;

  // Reads, changes and replaces the file while holding an exclusive lock on its folder, which
  // every update of a file there takes, so that two writers of one file take turns and neither
  // loses the other's change. A lock that is not given within two seconds, or not at all, is
  // gone on without. Absent on success or when edit wrote nothing, else a short reason.
  static std::optional<std::string> update(const std::string& path, const Edit& edit,
                                           const Sync& sync = ::fsync);

  // Removes the temporaries this writer left beside path's file, and nothing else: only regular
  // files named by our own pattern whose writer is gone (a live writer holds a lock on its file).
  static void removeStaleTemporaries(const std::string& path);

 private:
  static std::string resolvedPath(const std::string& path);
  static bool isTemporaryName(std::string_view name, std::string_view targetName);
};

}  // namespace platform
