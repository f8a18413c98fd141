#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/files/AtomicFileWriter.h"

namespace platform {
namespace {

class AtomicFileWriterTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString folder = dir.path() + "/lyrabar";
  std::string path = (folder + "/lyrabar.conf").toStdString();

  void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder)); }

  // Names in a folder, sorted; plain strings, so that a failure prints them legibly.
  std::vector<std::string> folderEntries(const QString& where) {
    std::vector<std::string> names;
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : QDir(where).entryList(filter)) names.push_back(name.toStdString());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(AtomicFileWriterTest, RemovesOnlyOurOwnStaleTemporaries) {
  ASSERT_EQ(AtomicFileWriter::replace(path, "[General]\nName=x\n"), std::nullopt);
  const auto at = [&](const std::string& name) {
    return folder + "/" + QString::fromStdString(name);
  };
  const auto plant = [&](const std::string& name) {
    QFile file(at(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
    file.write("[General]\nName=");
  };
  const std::vector<std::string> stale = {"lyrabar.conf.saving-0123456789ab",
                                          "lyrabar.conf.saving-ffffffffffff"};
  std::vector<std::string> kept = {
      "lyrabar.conf.backup",  // the same shape as a QSaveFile temporary
      // Our pattern's length and twelve hex digits, but someone's own copy.
      "lyrabar.conf.backup-202406011230",
      "lyrabar.conf.AbCdEf",
      "lyrabar.conf.saving-0123456789AB",
      "lyrabar.conf.saving-0123456789a",
      "lyrabar.conf.saving-0123456789abc",
      "lyrabar.conf.saving-0123456789ab~",
      ".lyrabar.conf.saving-0123456789ab",
      "other.conf.saving-0123456789ab",
      "elsewhere",
  };
  for (const auto& name : stale) plant(name);
  for (const auto& name : kept) plant(name);
  // Our pattern on things that are not regular files, and on a file one folder down.
  ASSERT_TRUE(QDir(folder).mkdir("lyrabar.conf.saving-aaaaaaaaaaaa"));
  ASSERT_TRUE(QFile::link(at("elsewhere"), at("lyrabar.conf.saving-bbbbbbbbbbbb")));
  ASSERT_EQ(::mkfifo(at("lyrabar.conf.saving-eeeeeeeeeeee").toLocal8Bit().constData(), 0600), 0);
  ASSERT_TRUE(QDir(folder).mkdir("sub"));
  plant("sub/lyrabar.conf.saving-cccccccccccc");
  // A second instance in the middle of its own write holds a lock on its temporary.
  plant("lyrabar.conf.saving-dddddddddddd");
  const int busy = ::open(at("lyrabar.conf.saving-dddddddddddd").toLocal8Bit().constData(),
                          O_RDONLY | O_CLOEXEC);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);
  kept.insert(kept.end(), {"lyrabar.conf", "lyrabar.conf.saving-aaaaaaaaaaaa",
                           "lyrabar.conf.saving-bbbbbbbbbbbb", "lyrabar.conf.saving-dddddddddddd",
                           "lyrabar.conf.saving-eeeeeeeeeeee", "sub"});
  std::sort(kept.begin(), kept.end());

  AtomicFileWriter::removeStaleTemporaries(path);
  EXPECT_EQ(folderEntries(folder), kept);
  EXPECT_EQ(folderEntries(folder + "/sub"),
            std::vector<std::string>{"lyrabar.conf.saving-cccccccccccc"});

  ::close(busy);
  AtomicFileWriter::removeStaleTemporaries(path);
  EXPECT_FALSE(QFile::exists(at("lyrabar.conf.saving-dddddddddddd")));
}

// A second Lyrabar that starts clears stale temporaries while this one writes: it may take a
// temporary just made, before its writer has locked it, and be done with it by then. No write
// may be lost to that, however the two processes take turns.
TEST_F(AtomicFileWriterTest, ACleanerAtWorkBesideAWriterTakesNoneOfItsWrites) {
  ASSERT_EQ(AtomicFileWriter::replace(path, "[General]\n"), std::nullopt);
  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  const pid_t cleaner = ::fork();
  ASSERT_GE(cleaner, 0);
  if (cleaner == 0) {
    ::close(stop[1]);
    ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
    char byte;
    // Until the writer closes its end: read() then says end of file.
    while (::read(stop[0], &byte, 1) < 0) AtomicFileWriter::removeStaleTemporaries(path);
    ::_exit(0);
  }
  ::close(stop[0]);
  int failed = 0;
  std::string last;
  for (int write = 0; write < 2000; ++write) {
    last = "[General]\nWrite=" + std::to_string(write) + "\n";
    if (AtomicFileWriter::replace(path, last, [](int) { return 0; })) ++failed;
  }
  ::close(stop[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(cleaner, &status, 0), cleaner);
  EXPECT_EQ(failed, 0);
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().toStdString(), last);
}

TEST_F(AtomicFileWriterTest, TheNewContentsReachTheDiskBeforeTheyTakeTheFilesName) {
  ASSERT_EQ(AtomicFileWriter::replace(path, "old\n"), std::nullopt);
  int syncs = 0;
  const auto sync = [&](int fd) {
    ++syncs;
    // Synced: the temporary with all of the new contents, while the name still holds the old.
    struct stat synced {};
    EXPECT_EQ(::fstat(fd, &synced), 0);
    EXPECT_EQ(synced.st_size, 4);
    QFile current(QString::fromStdString(path));
    EXPECT_TRUE(current.open(QIODevice::ReadOnly));
    EXPECT_EQ(current.readAll(), "old\n");
    return ::fsync(fd);
  };
  ASSERT_EQ(AtomicFileWriter::replace(path, "new\n", sync), std::nullopt);
  EXPECT_EQ(syncs, 1);
  QFile replaced(QString::fromStdString(path));
  ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
  EXPECT_EQ(replaced.readAll(), "new\n");

  // A sync that fails stops the rename, and leaves no temporary behind.
  const auto failing = [](int) {
    errno = EIO;
    return -1;
  };
  EXPECT_NE(AtomicFileWriter::replace(path, "lost\n", failing), std::nullopt);
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"lyrabar.conf"});
}

TEST_F(AtomicFileWriterTest, WritesThroughALinkAndKeepsTheFilesMode) {
  const QString real = dir.path() + "/dotfiles/lyrabar.conf";
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/dotfiles"));
  {
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[General]\nName=x\n");
  }
  ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
  ASSERT_TRUE(QFile::link("../dotfiles/lyrabar.conf", QString::fromStdString(path)));
  // A temporary left beside the real file is ours too.
  {
    QFile stale(real + ".saving-0123456789ab");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }

  AtomicFileWriter::removeStaleTemporaries(path);
  EXPECT_EQ(folderEntries(dir.path() + "/dotfiles"), std::vector<std::string>{"lyrabar.conf"});
  ASSERT_EQ(AtomicFileWriter::replace(path, "[General]\nName=y\n"), std::nullopt);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(path)).isSymLink());
  QFile file(real);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "[General]\nName=y\n");
  // Owner, group and other bits only: 0x0700 repeats the owner's for the current user.
  EXPECT_EQ(QFile::permissions(real) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(folderEntries(dir.path() + "/dotfiles"), std::vector<std::string>{"lyrabar.conf"});
}

// The edit runs under the folder's lock, which a second writer cannot take meanwhile; an edit
// that gives nothing leaves the file alone.
TEST_F(AtomicFileWriterTest, AnUpdateEditsUnderTheFoldersLockAndMayWriteNothing) {
  const auto lockable = [&] {
    const int fd = ::open(folder.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return free;
  };
  std::optional<bool> freeDuringEdit;
  std::string target;
  EXPECT_EQ(AtomicFileWriter::update(path,
                                     [&](const std::string& resolved) {
                                       freeDuringEdit = lockable();
                                       target = resolved;
                                       return std::optional<std::string>("first\n");
                                     }),
            std::nullopt);
  EXPECT_EQ(freeDuringEdit, false);
  EXPECT_EQ(target, path);
  EXPECT_TRUE(lockable()) << "let go once the file is replaced";

  EXPECT_EQ(AtomicFileWriter::update(
                path, [](const std::string&) { return std::optional<std::string>(); }),
            std::nullopt);
  QFile file(QString::fromStdString(path));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "first\n");
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"lyrabar.conf"});
}

}  // namespace
}  // namespace platform
