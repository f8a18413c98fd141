/*
 * Locks real files in temporary folders to check who gets an InstanceLock and who is turned away.
 * Two locks in one process stand for two starts of the program, and destroying one stands for its
 * end. When another holder has the file, held() is false and heldElsewhere() true; when something
 * else keeps the lock from being had, both are false. The helpers lockable() and isPlainFile()
 * look at the files from outside the class, so that a lock is not judged by its own word alone.
 */
#include "platform/desktop/session/InstanceLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <string>

#include "tests/unit/ScopedEnvironment.h"

namespace platform {
namespace {

// Both locks live in one process, so the lock has to belong to the open file, as an flock does. A
// record lock of fcntl belongs to the process and would be granted to the second as well.
TEST(InstanceLockTest, OneHolderAtATimeAndFreeAgainOnceItEnds) {
  QTemporaryDir folder;
  const std::string path = folder.filePath(QStringLiteral("lyrabar-:5.lock")).toStdString();
  {
    InstanceLock first(path);
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(first.heldElsewhere());
    InstanceLock second(path);
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(second.heldElsewhere());
    InstanceLock otherDisplay(folder.filePath(QStringLiteral("lyrabar-:6.lock")).toStdString());
    EXPECT_TRUE(otherDisplay.held());
  }
  // The block's end destroyed the first holder. A lock file that still lies in the folder must not
  // keep a later start out.
  InstanceLock later(path);
  EXPECT_TRUE(later.held());
}

TEST(InstanceLockTest, ProgramsStartedFromHereDoNotKeepIt) {
  QTemporaryDir folder;
  const std::string path = folder.filePath(QStringLiteral("lock")).toStdString();
  // An optional, so that reset() can end the holder while the child still runs.
  std::optional<InstanceLock> lock(std::in_place, path);
  ASSERT_TRUE(lock->held());
  // A child that outlives the lock's holder, as a player started from the menu may.
  int ready[2];
  // The parent waits on this pipe until the child is past exec. A close-on-exec descriptor closes
  // only there, so testing earlier could meet the copy that fork made.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child's end of the pipe becomes descriptor 3, which the shell's echo writes to. If exec
  // fails, _exit ends the child without running the test's destructors a second time.
  if (child == 0) {
    ::close(ready[0]);
    ::dup2(ready[1], 3);
    ::execl("/bin/sh", "sh", "-c", "echo >&3; sleep 5", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ready[1]);
  lock.reset();
  char byte = 0;
  // The child's shell has started once it writes, or fails to: either way exec has happened.
  static_cast<void>(::read(ready[0], &byte, 1));
  ::close(ready[0]);
  EXPECT_TRUE(InstanceLock(path).held()) << "the lock went with exec into the child";
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
}

// Whether another open file can take an flock on path now.
bool lockable(const QString& path) {
  const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A second open makes a separate open file, so this conflicts with an flock held in the same
  // process too. LOCK_NB answers at once where the call would otherwise wait for the holder.
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  // Closing the descriptor gave up the lock just taken, so asking does not change the answer for
  // the next one.
  return free;
}

// lstat looks at the path itself: a link to a plain file gives false, where stat would follow it
// and give true.
bool isPlainFile(const QString& path) {
  struct stat info {};
  return ::lstat(path.toLocal8Bit().constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// What stands in the lock's place in a runtime folder that is the user's alone is put aside for
// a fresh file, and nothing is made or locked elsewhere through a link.
TEST(InstanceLockTest, WhatIsInTheWayInAPrivateFolderIsReplacedAndNoLinkIsFollowed) {
  QTemporaryDir runtime;  // mode 0700, as a runtime folder is
  QTemporaryDir elsewhere;
  ASSERT_EQ(QFileInfo(runtime.path()).permissions() & QFileDevice::ReadOther, 0);
  const QString lock = runtime.filePath(QStringLiteral("lyrabar-:5.lock"));
  const QString target = elsewhere.filePath(QStringLiteral("target"));

  // Creating a file through a dangling link makes the link's target, so a target that exists
  // afterwards would show that the link was followed.
  ASSERT_TRUE(QFile::link(target, lock));  // dangling
  {
    InstanceLock held(lock.toStdString());
    EXPECT_TRUE(held.held());
    EXPECT_FALSE(QFile::exists(target)) << "the link's target is not made";
    EXPECT_TRUE(isPlainFile(lock));
  }

  // The path now holds the plain file the lock made, and link() does not replace what exists.
  ASSERT_TRUE(QFile::remove(lock));
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("the user's");
  file.close();
  ASSERT_TRUE(QFile::link(target, lock));
  {
    InstanceLock held(lock.toStdString());
    EXPECT_TRUE(held.held());
    EXPECT_TRUE(lockable(target)) << "the file the link named is not locked";
    EXPECT_FALSE(lockable(lock));
    // The ten bytes of "the user's" are still there, so the file was not truncated on the way.
    EXPECT_EQ(QFileInfo(target).size(), 10);
  }

  ASSERT_TRUE(QFile::remove(lock));
  ASSERT_TRUE(QDir().mkdir(lock));
  EXPECT_TRUE(InstanceLock(lock.toStdString()).held()) << "an empty folder in the way";

  ASSERT_TRUE(QFile::remove(lock));
  ASSERT_TRUE(QDir().mkpath(lock + QStringLiteral("/inside")));
  testing::internal::CaptureStderr();
  InstanceLock full(lock.toStdString());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(full.held());
  // A folder in the way is no sign of another instance, so the failure must not be told as one.
  EXPECT_FALSE(full.heldElsewhere());
  EXPECT_TRUE(QFileInfo::exists(lock + QStringLiteral("/inside"))) << "what it holds stays";
  EXPECT_NE(said.find(lock.toStdString()), std::string::npos) << said;

  // Giving a file away takes root's rights, so other users skip this part. The id 65534 only has
  // to differ from root's 0.
  if (::geteuid() == 0) {
    ASSERT_TRUE(QDir(lock).removeRecursively());
    ASSERT_TRUE(QFile(lock).open(QIODevice::WriteOnly));
    ASSERT_EQ(::chown(lock.toLocal8Bit().constData(), 65534, 65534), 0);
    InstanceLock held(lock.toStdString());
    EXPECT_TRUE(held.held()) << "another user's file is replaced";
    EXPECT_EQ(QFileInfo(lock).ownerId(), 0u);
  }
}

// Where others may write beside it, what stands in the way is left and the lock not had.
TEST(InstanceLockTest, InAFolderOthersShareNothingInTheWayIsReplaced) {
  QTemporaryDir runtime;
  QTemporaryDir elsewhere;
  // The mode becomes 0705: others may read and enter but not write, and that is already enough for
  // the link to be left in place.
  ASSERT_TRUE(QFile::setPermissions(
      runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadOther | QFileDevice::ExeOther));
  const QString lock = runtime.filePath(QStringLiteral("lock"));
  const QString target = elsewhere.filePath(QStringLiteral("target"));
  ASSERT_TRUE(QFile::link(target, lock));
  testing::internal::CaptureStderr();
  InstanceLock refused(lock.toStdString());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(refused.held());
  EXPECT_FALSE(refused.heldElsewhere());
  EXPECT_FALSE(QFile::exists(target));
  EXPECT_EQ(QFileInfo(lock).symLinkTarget(), target) << "the link is left as it was";
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

  ASSERT_TRUE(QFile::remove(lock));
  EXPECT_TRUE(InstanceLock(lock.toStdString()).held()) << "a new file may be made there";
}

TEST(InstanceLockTest, OneFileForEachDisplayInTheRuntimeFolderAndNoneWithoutIt) {
  struct Case {
    std::optional<std::string> runtime, display, wayland, path;
  };
  // In the third case the slash of host/unix:1 becomes an underscore, since a slash would name a
  // file in a subfolder. Without a display the name ends in "none"; without a runtime folder, or
  // with a relative one, there is no path at all.
  const Case cases[] = {
      {"/run/user/1000", ":0", std::nullopt, "/run/user/1000/lyrabar-:0.lock"},
      {"/run/user/1000", std::nullopt, "wayland-1", "/run/user/1000/lyrabar-wayland-1.lock"},
      {"/run/user/1000", "host/unix:1", std::nullopt, "/run/user/1000/lyrabar-host_unix:1.lock"},
      {"/run/user/1000", std::nullopt, std::nullopt, "/run/user/1000/lyrabar-none.lock"},
      {std::nullopt, ":0", std::nullopt, std::nullopt},
      {"relative", ":0", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    ScopedEnvironment environment(
        {{"XDG_RUNTIME_DIR", c.runtime}, {"DISPLAY", c.display}, {"WAYLAND_DISPLAY", c.wayland}});
    EXPECT_EQ(InstanceLock::defaultPath(), c.path) << c.display.value_or("-");
  }
  EXPECT_FALSE(InstanceLock(std::nullopt).held());
  EXPECT_FALSE(InstanceLock(std::nullopt).heldElsewhere());
}

}  // namespace
}  // namespace platform
