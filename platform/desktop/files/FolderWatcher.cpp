#include "platform/desktop/files/FolderWatcher.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace platform {

namespace {

// Everything that changes what the folder holds, or a file in it, and the folder's own going.
constexpr std::uint32_t kFolderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                        IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR;
// What may make the folder (or a folder on the way to it) come or go.
constexpr std::uint32_t kAncestorEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                          IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

bool isFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

FolderWatcher::FolderWatcher(const std::string& folder, std::function<void()> changed)
    : mFolder(QDir::cleanPath(QDir(QString::fromStdString(folder)).absolutePath()).toStdString()),
      mChanged(std::move(changed)),
      mInotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  // Due once the events already waiting have been read, so a burst makes one report.
  mGather.setSingleShot(true);
  mGather.setInterval(0);
  QObject::connect(&mGather, &QTimer::timeout, [this] { gathered(); });
  if (mInotify < 0) return;
  mNotifier = std::make_unique<QSocketNotifier>(mInotify, QSocketNotifier::Read);
  QObject::connect(mNotifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
  rewatch();
}

FolderWatcher::~FolderWatcher() {
  mNotifier.reset();
  if (mInotify >= 0) ::close(mInotify);
}

bool FolderWatcher::isWatching() const {
  return mInotify >= 0 && (mFolderExists ? mFolderWatch >= 0 : mAncestorWatch >= 0);
}

void FolderWatcher::rewatch() {
  mFolderExists = isFolder(mFolder);
  // Added again each time: a folder made anew at the same path is another one to watch.
  const int folderWatch =
      mFolderExists ? ::inotify_add_watch(mInotify, mFolder.c_str(), kFolderEvents) : -1;
  if (mFolderWatch >= 0 && mFolderWatch != folderWatch) ::inotify_rm_watch(mInotify, mFolderWatch);
  mFolderWatch = folderWatch;

  // The parent, or the nearest ancestor there is, sees the folder come and go.
  std::string ancestor = parentOf(mFolder);
  while (ancestor != "/" && !isFolder(ancestor)) ancestor = parentOf(ancestor);
  const int ancestorWatch = ::inotify_add_watch(mInotify, ancestor.c_str(), kAncestorEvents);
  if (mAncestorWatch >= 0 && mAncestorWatch != ancestorWatch) {
    ::inotify_rm_watch(mInotify, mAncestorWatch);
  }
  mAncestorWatch = ancestorWatch;
}

void FolderWatcher::readEvents() {
  alignas(inotify_event) char buffer[16384];
  for (;;) {
    const ssize_t count = ::read(mInotify, buffer, sizeof buffer);
    if (count <= 0) break;
    for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= count;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      // Elsewhere in an ancestor only the folder's coming or going concerns its contents, which
      // gathered() sees; a lost event may have been anything.
      if (event.wd == mFolderWatch || (event.mask & IN_Q_OVERFLOW) != 0) mContentsChanged = true;
      at += ssize_t(sizeof(inotify_event) + event.len);
    }
  }
  if (!mGather.isActive()) mGather.start();
}

void FolderWatcher::gathered() {
  const bool existed = mFolderExists;
  rewatch();
  const bool report = mContentsChanged || existed != mFolderExists;
  mContentsChanged = false;
  if (report && mChanged) mChanged();
}

}  // namespace platform
