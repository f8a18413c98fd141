#pragma once

#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace platform {

// Tells of changes to a folder's contents: files added, removed, renamed or rewritten in place,
// and the folder itself appearing or going. One inotify watch on the folder sees all of that for
// any number of files; a missing folder is waited for by watching its nearest existing ancestor.
// Reports come from the Qt event loop; the events of a burst (every entry touched at once) make
// one report. A change to a file that a link in the folder points to is not seen.
class FolderWatcher {
 public:
  FolderWatcher(const std::string& folder, std::function<void()> changed);
  ~FolderWatcher();
  FolderWatcher(const FolderWatcher&) = delete;
  FolderWatcher& operator=(const FolderWatcher&) = delete;

  // Whether changes are being seen; false when the system gave no watch, and then nothing is
  // reported.
  bool isWatching() const;

 private:
  void rewatch();
  void readEvents();
  void gathered();

  std::string mFolder;
  std::function<void()> mChanged;
  int mInotify = -1;
  int mFolderWatch = -1;
  int mAncestorWatch = -1;
  bool mFolderExists = false;
  bool mContentsChanged = false;
  std::unique_ptr<QSocketNotifier> mNotifier;
  QTimer mGather;
};

}  // namespace platform
