#pragma once

#include <QFileSystemWatcher>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <string>

namespace platform {

// Tells of changes to a folder's contents: files added, removed, renamed or rewritten in place,
// and the folder itself appearing or going. A missing folder is waited for by watching its
// nearest existing ancestor. Reports come from the Qt event loop; the watcher's own signals of a
// burst (every entry touched at once) are gathered into one report, after which the watched
// paths are brought up to date once.
class FolderWatcher {
 public:
  FolderWatcher(const std::string& folder, std::function<void()> changed);
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // The paths under watch, for tests.
  QStringList watchedPaths() const;

 private:
  void rewatch();
  void noted(bool concernsContents);
  void gathered();
  QStringList wantedPaths() const;

  QString mFolder;
  std::function<void()> mChanged;
  bool mFolderExists = false;
  bool mContentsChanged = false;
  QFileSystemWatcher mWatcher;
  QTimer mGather;
};

}  // namespace platform
