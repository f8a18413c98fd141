#include "platform/desktop/common/FolderWatcher.h"

#include <QDir>
#include <QFileInfo>

namespace platform {

FolderWatcher::FolderWatcher(const std::string& folder, std::function<void()> changed)
    : mFolder(QDir::cleanPath(QDir(QString::fromStdString(folder)).absolutePath())),
      mChanged(std::move(changed)) {
  QObject::connect(&mWatcher, &QFileSystemWatcher::directoryChanged, &mWatcher,
                   [this](const QString& path) { directoryChanged(path); });
  QObject::connect(&mWatcher, &QFileSystemWatcher::fileChanged, &mWatcher, [this](const QString&) {
    rewatch();
    if (mChanged) mChanged();
  });
  rewatch();
}

QStringList FolderWatcher::watchedPaths() const {
  return mWatcher.directories() + mWatcher.files();
}

void FolderWatcher::directoryChanged(const QString& path) {
  const bool existed = mFolderExists;
  rewatch();
  // Elsewhere in an ancestor only the folder's coming or going concerns its contents.
  if (path == mFolder || existed != mFolderExists) {
    if (mChanged) mChanged();
  }
}

void FolderWatcher::rewatch() {
  mFolderExists = QFileInfo(mFolder).isDir();
  // Only the difference is changed, so the paths that stay are watched without a gap.
  const QStringList wanted = wantedPaths();
  QStringList stale;
  for (const QString& path : watchedPaths()) {
    if (!wanted.contains(path)) stale << path;
  }
  if (!stale.isEmpty()) mWatcher.removePaths(stale);
  QStringList fresh;
  const QStringList watched = watchedPaths();
  for (const QString& path : wanted) {
    if (!watched.contains(path)) fresh << path;
  }
  if (!fresh.isEmpty()) mWatcher.addPaths(fresh);
}

QStringList FolderWatcher::wantedPaths() const {
  QStringList paths;
  // The parent, or the nearest ancestor there is, sees the folder come and go.
  QFileInfo ancestor(mFolder);
  do {
    ancestor = QFileInfo(ancestor.absolutePath());
  } while (!ancestor.isDir() && !ancestor.isRoot());
  if (ancestor.absoluteFilePath() != mFolder) paths << ancestor.absoluteFilePath();
  if (!mFolderExists) return paths;
  paths << mFolder;
  // A file rewritten in place changes no directory entry.
  const QDir folder(mFolder);
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
    paths << folder.filePath(name);
  }
  return paths;
}

}  // namespace platform
