#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/FileURL.h"
#include "platform/foundation/Timer.h"
#include "platform/services/SharedFileListItem.h"

namespace platform {

class RunLoop;

// A list of files shared with the session, such as the user's login items. Subclasses keep the
// entries; this class delivers change reports to observers on a run loop, in the observer's own
// mode, coalescing changes that come before a report has gone out.
class SharedFileList {
 public:
  // Called with the list and the context given at registration.
  using Observer = void (*)(SharedFileList& list, void* context);

  SharedFileList() = default;
  virtual ~SharedFileList();
  SharedFileList(const SharedFileList&) = delete;
  SharedFileList& operator=(const SharedFileList&) = delete;

  // The entries in list order at this moment. Items stay usable after the list changes; they
  // then resolve to nothing and their removal does nothing.
  virtual std::vector<SharedFileListItemRef> copySnapshot() const = 0;
  // The entry's current location, or absent when it has none or cannot be read. Never asks the
  // user anything and never waits on a device.
  virtual std::optional<FileURL> resolveItem(const SharedFileListItem& item) const = 0;
  // Puts url in as the list's first entry; null when it could not be added.
  virtual SharedFileListItemRef insertItemURLBeforeFirst(const FileURL& url) = 0;
  virtual void removeItem(const SharedFileListItem& item) = 0;

  // From now on observer is called on runLoop, while the loop runs in one of mode's modes,
  // after each change of the list by anyone. Registering the same five values twice registers
  // once; removal takes the same five values.
  void addObserver(RunLoop& runLoop, TimerMode mode, Observer observer, void* context);
  void removeObserver(RunLoop& runLoop, TimerMode mode, Observer observer, void* context);
  std::size_t observerCount() const { return mRegistrations.size(); }

 protected:
  // Subclasses call this whenever the list may have changed.
  void listChanged();

 private:
  struct Registration {
    RunLoop* runLoop;
    TimerMode mode;
    Observer observer;
    void* context;
    // The report waiting on the run loop, if any: further changes ride on it.
    std::shared_ptr<Timer> pending;

    bool is(const RunLoop* loop, TimerMode m, Observer o, const void* c) const {
      return runLoop == loop && mode == m && observer == o && context == c;
    }
  };
  void deliver(Observer observer, void* context, RunLoop* runLoop, TimerMode mode);

  std::vector<Registration> mRegistrations;
};

// Makes the session's shared lists.
class SharedFileListFactory {
 public:
  virtual ~SharedFileListFactory() = default;
  // The current user's login items; null when the list cannot be had.
  virtual std::shared_ptr<SharedFileList> createSessionLoginItems() = 0;
};

}  // namespace platform
