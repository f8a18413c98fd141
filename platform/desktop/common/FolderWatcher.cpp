#include "platform/desktop/common/FolderWatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace platform {

FolderWatcher::FolderWatcher(const std::string& folder, std::function<void()> changed)
    : mFolder(QDir::cleanPath(QDir(QString::fromStdString(folder)).absolutePath())),
      mChanged(std::move(changed)) {
  // Due once the signals already waiting have been taken in, so a burst makes one report.
  mGather.setSingleShot(true);
  mGather.setInterval(0);
  QObject::connect(&mGather, &QTimer::timeout, &mWatcher, [this] { gathered(); });
  QObject::connect(&mWatcher, &QFileSystemWatcher::directoryChanged, &mWatcher,
                   [this](const QString& path) { noted(path == mFolder); });
  QObject::connect(&mWatcher, &QFileSystemWatcher::fileChanged, &mWatcher,
                   [this](const QString&) { noted(true); });
  rewatch();
}

QStringList FolderWatcher::watchedPaths() const {
  return mWatcher.directories() + mWatcher.files();
}

void FolderWatcher::noted(bool concernsContents) {
  mContentsChanged = mContentsChanged || concernsContents;
  if (!mGather.isActive()) mGather.start();
}

void FolderWatcher::gathered() {
  const bool existed = mFolderExists;
  rewatch();
  // Elsewhere in an ancestor only the folder's coming or going concerns its contents.
  const bool report = mContentsChanged || existed != mFolderExists;
  mContentsChanged = false;
  if (report && mChanged) mChanged();
}

void FolderWatcher::rewatch() {
  mFolderExists = QFileInfo(mFolder).isDir();
  // Only the difference is changed, so the paths that stay are watched without a gap. Sets keep
  // this linear in the folder's size.
  const QStringList wantedList = wantedPaths();
  const QSet<QString> wanted(wantedList.begin(), wantedList.end());
  const QStringList watchedList = watchedPaths();
  const QSet<QString> watched(watchedList.begin(), watchedList.end());
  QStringList stale;
  for (const QString& path : watchedList) {
    if (!wanted.contains(path)) stale << path;
  }
  if (!stale.isEmpty()) mWatcher.removePaths(stale);
  QStringList fresh;
  for (const QString& path : wantedList) {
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
  for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Unsorted)) {
    paths << folder.filePath(name);
  }
  return paths;
}

}  // namespace platform
