/*
 * Exercises a lock file that one holder at a time can own, and the rule that derives its path from
 * the environment. Ownership lasts as long as the object, so the tests end scopes or reset an
 * optional to release it. Two tests lock real files in a temporary folder; the last one checks
 * derived paths and the case of no path.
 */
#include "platform/desktop/common/InstanceLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <optional>
#include <string>

#include "tests/unit/ScopedEnvironment.h"

namespace platform {
namespace {

TEST(InstanceLockTest, OneHolderAtATimeAndFreeAgainOnceItEnds) {
  QTemporaryDir folder;
  const std::string path = folder.filePath(QStringLiteral("lyrabar-:5.lock")).toStdString();
  {
    InstanceLock first(path);
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(first.heldElsewhere());
    // Both attempts come from one process, so the lock must conflict between objects; POSIX record
    // locks, which belong to the process, would let both succeed.
    InstanceLock second(path);
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(second.heldElsewhere());
    InstanceLock otherDisplay(folder.filePath(QStringLiteral("lyrabar-:6.lock")).toStdString());
    EXPECT_TRUE(otherDisplay.held());
  }
  InstanceLock later(path);
  EXPECT_TRUE(later.held());
}

TEST(InstanceLockTest, ProgramsStartedFromHereDoNotKeepIt) {
  QTemporaryDir folder;
  const std::string path = folder.filePath(QStringLiteral("lock")).toStdString();
  std::optional<InstanceLock> lock(std::in_place, path);
  ASSERT_TRUE(lock->held());
  // A child that outlives the lock's holder, as a player started from the menu may.
  int ready[2];
  // The parent closes its own write end after the fork, otherwise the read below could never see
  // end of file if exec fails.
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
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

TEST(InstanceLockTest, OneFileForEachDisplayInTheRuntimeFolderAndNoneWithoutIt) {
  struct Case {
    std::optional<std::string> runtime, display, wayland, path;
  };
  // A slash becomes an underscore, so host/unix:1 stays a single file name. An unset or relative
  // runtime folder yields no path.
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
  // Without a path both answers are false, which keeps "cannot lock" distinct from "another
  // instance runs".
  EXPECT_FALSE(InstanceLock(std::nullopt).held());
  EXPECT_FALSE(InstanceLock(std::nullopt).heldElsewhere());
}

}  // namespace
}  // namespace platform
