/*
 * Runs QSettingsStore on real files in a temporary folder. A store reads its file when it is made
 * and writes each change through at once, so most tests write with one store and read with a
 * second one on the same path. Others put bytes on disk first and see what is accepted. Values
 * come back as text, and UserDefaults on top turns them into numbers and booleans. The last test
 * covers the default path.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtGlobal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/common/QSettingsStore.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {
namespace {

class QSettingsStoreTest : public ::testing::Test {
 protected:
  // Removed with its contents when the test ends. Declared before path, which is built from it.
  QTemporaryDir dir;
  std::string path = (dir.path() + "/lyrabar/lyrabar.conf").toStdString();

  void writeFile(const QByteArray& bytes) {
    QDir().mkpath(dir.path() + "/lyrabar");
    QFile file(QString::fromStdString(path));
    // A failed assertion here returns from this helper only; the test itself goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray readFile() {
    QFile file(QString::fromStdString(path));
    // Gives an empty array both for an empty file and for one that cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Names in a folder, sorted; plain strings, so that a failure prints them legibly.
  std::vector<std::string> folderEntries(const QString& folder) {
    std::vector<std::string> names;
    // Hidden and system entries are included, so a leftover temporary is seen whatever its name.
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : QDir(folder).entryList(filter, QDir::Name)) {
      names.push_back(name.toStdString());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A valid settings file of exactly size bytes, padded with a comment.
QByteArray settingsFileOfSize(qint64 size) {
  QByteArray bytes = "[General]\nmaxWidth=300\n;";
  // The text so far is 24 bytes and the final newline one more, so the padding is size minus 25; a
  // smaller size cannot be met.
  bytes += QByteArray(size - bytes.size() - 1, 'x');
  bytes += '\n';
  return bytes;
}

TEST_F(QSettingsStoreTest, EveryChangeReachesTheFileAtOnce) {
  ASSERT_TRUE(dir.isValid());
  QSettingsStore store(path);  // its folder does not exist yet
  store.write("Interval", Value(300));
  // Read through a second store while the first is still alive, so the value must already be on
  // disk. The number comes back as the text "300".
  EXPECT_EQ(QSettingsStore(path).read("Interval"), Value("300"));
  store.write("Launch", Value(false));
  store.remove("Interval");
  QSettingsStore reread(path);
  EXPECT_FALSE(reread.read("Interval"));
  EXPECT_EQ(reread.read("Launch"), Value("false"));
  EXPECT_EQ(QDir(dir.path() + "/lyrabar").entryList(QDir::Files | QDir::Hidden),
            QStringList{"lyrabar.conf"})
      << "no temporary file is left beside it";
}

TEST_F(QSettingsStoreTest, AwkwardKeysAndValuesReadBackExactly) {
  // Line breaks, equals signs, brackets and outer blanks would all be misread if written as they
  // are. The entry with bad bytes gives its length, because a plain literal would end at the zero
  // byte inside it.
  const std::pair<std::string, std::string> entries[] = {
      {"plain", "text with = and ; inside"},
      {"multi\nline=key", "first\nsecond\r\n"},
      {"[looks like a section]", "\\back\\slash\\"},
      {"#comment-like", ""},
      {"unicode",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x99\xAB"},
      {"bad bytes", std::string("\xFF\xC3 nul:\0 tab:\t", 15)},
      {" spaced ", "  padded  "},
  };
  {
    // The block ends this store before the file is read again.
    QSettingsStore store(path);
    for (const auto& [key, value] : entries) store.write(key, Value(value));
  }
  QSettingsStore reread(path);
  for (const auto& [key, value] : entries) EXPECT_EQ(reread.read(key), Value(value)) << key;
}

TEST_F(QSettingsStoreTest, TypedReadsConvertTheStoredTexts) {
  {
    UserDefaults defaults(std::make_shared<QSettingsStore>(path));
    defaults.setInteger(-42, "I");
    defaults.setDouble(0.1, "D");
    defaults.setBool(true, "B");
  }
  UserDefaults defaults(std::make_shared<QSettingsStore>(path));
  EXPECT_EQ(defaults.integerForKey("I"), -42);
  // Compared exactly, so the stored text must carry enough digits to give the same double back.
  EXPECT_EQ(defaults.doubleForKey("D"), 0.1);
  EXPECT_TRUE(defaults.boolForKey("B"));
}

TEST_F(QSettingsStoreTest, UnreadableStoredValuesLeaveTheDefaults) {
  writeFile("[General]\nmaxWidth=abc\nshowArtist=maybe\nscroll=no\nviewStyle=2\n");
  UserDefaults defaults(std::make_shared<QSettingsStore>(path));
  // Each default differs from what the file says, so the source of a value is plain: "abc" and
  // "maybe" fall back to 500 and true, while "no" and "2" are understood and win.
  defaults.registerDefaults(
      {{"viewStyle", 0}, {"maxWidth", 500.0}, {"showArtist", true}, {"scroll", true}});
  EXPECT_DOUBLE_EQ(defaults.doubleForKey("maxWidth"), 500.0);
  EXPECT_TRUE(defaults.boolForKey("showArtist"));
  EXPECT_FALSE(defaults.boolForKey("scroll"));
  EXPECT_EQ(defaults.integerForKey("viewStyle"), 2);
}

// The child is killed by SIGKILL inside its write: the file-size limit stops the write partway,
// and the signal that brings turns into a kill -9 before the rename can happen.
TEST_F(QSettingsStoreTest, WriterKilledMidWriteLeavesTheOldFileAndNextStartClearsItsTemporary) {
  QSettingsStore store(path);
  store.write("Name", Value("old"));
  const QByteArray before = readFile();

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
    // In bytes: the file can grow to 16, and trying to write beyond that raises SIGXFSZ.
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // Far longer than the limit, so the write cannot finish.
    store.write("Name", Value(std::string(4096, 'n')));
    ::_exit(0);  // not reached when the write was cut short
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Makes sure the child died by the signal and did not reach its normal exit.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  const QString folder = dir.path() + "/lyrabar";
  const std::vector<std::string> left = folderEntries(folder);
  ASSERT_EQ(left.size(), 2u) << testing::PrintToString(left);
  // The settings file's name is the beginning of the temporary's, so it sorts first and the
  // leftover is second.
  EXPECT_EQ(left[1].rfind("lyrabar.conf.saving-", 0), 0u) << left[1];
  EXPECT_EQ(QFileInfo(folder + "/" + QString::fromStdString(left[1])).size(), 16)
      << "killed partway through";
  EXPECT_EQ(readFile(), before);

  // Making a store on the path is enough to clear the leftover; nothing is written here.
  QSettingsStore next(path);
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"lyrabar.conf"});
  EXPECT_EQ(next.read("Name"), Value("old"));
}

// Past the limit the file is neither parsed nor ever replaced: the session's changes stay in
// memory, and the user's file is left as it was.
TEST_F(QSettingsStoreTest, OversizedFileIsRefusedAndNeverOverwritten) {
  // The largest size accepted: 1048576 bytes are read, one byte more is refused.
  constexpr qint64 kLimit = 1024 * 1024;
  writeFile(settingsFileOfSize(kLimit));
  EXPECT_EQ(QSettingsStore(path).read("maxWidth"), Value("300")) << "the limit itself is fine";

  const QByteArray big = settingsFileOfSize(kLimit + 1);
  writeFile(big);
  ::testing::internal::CaptureStderr();
  // Made between the start and end of the capture, since the refusal is reported on loading.
  QSettingsStore store(path);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(store.read("maxWidth"));
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(path), std::string::npos) << said;

  ::testing::internal::CaptureStderr();
  store.write("maxWidth", Value(250.0));
  store.remove("maxWidth");
  store.write("showAlbum", Value(true));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "one line at start is enough";
  EXPECT_EQ(store.read("showAlbum"), Value("true"));
  // Compared inside EXPECT_TRUE, so a failure does not print a megabyte of text.
  EXPECT_TRUE(readFile() == big);
  EXPECT_EQ(folderEntries(dir.path() + "/lyrabar"), std::vector<std::string>{"lyrabar.conf"});
}

TEST_F(QSettingsStoreTest, DamagedFileReadsAsEmptyAndIsReplacedOnWrite) {
  const QByteArray files[] = {
      QByteArray(),
      QByteArray("\x7F"
                 "ELF\x02\x01\x01\0\0\0\x89PNG\r\n\x1A\n",
                 16),
      "[General]\nInterval=300\nLaun",      // cut short mid-line
      "[General]\nInterval=300\nLaunch\n",  // line without a value
      "[General]\nName=\xC3(\n",            // malformed UTF-8
      "[General]\nName=bad\\q escape\n",
      "[General\nName=x\n",
  };
  // One bad line spoils the whole file: the sound "Interval=300" before a broken line is not read
  // either, and the next write does not bring it back.
  for (const auto& bytes : files) {
    SCOPED_TRACE(bytes.toStdString());
    writeFile(bytes);
    QSettingsStore store(path);
    EXPECT_FALSE(store.read("Interval"));
    EXPECT_FALSE(store.read("Name"));
    store.write("Name", Value("fresh"));
    EXPECT_EQ(readFile(), "[General]\nName=fresh\n");
  }
}

TEST_F(QSettingsStoreTest, ReadsAHandWrittenFile) {
  // Mixes both kinds of line ending. Lines before the first section count as General, and a value
  // starts after the first equals sign, so "Name=x=y" holds "x=y".
  writeFile("; made by hand\r\nInterval=5\r\n\r\n[Other]\nInterval=9\n[General]\nName=x=y\n");
  QSettingsStore store(path);
  EXPECT_EQ(store.read("Interval"), Value("5")) << "other sections are not ours";
  EXPECT_EQ(store.read("Name"), Value("x=y"));
}

TEST_F(QSettingsStoreTest, UnwritableLocationKeepsTheSessionGoing) {
  writeFile("");
  // The parent here is a regular file, so no folder can be made, whatever rights the test runs
  // with.
  QSettingsStore store(path + "/inside-a-file.conf");
  store.write("Name", Value("kept"));
  EXPECT_EQ(store.read("Name"), Value("kept"));
}

TEST(QSettingsStorePathTest, DefaultPathFollowsTheConfigHome) {
  const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  // Asked separately, because qgetenv gives an empty array for an unset variable as well as for an
  // empty one.
  const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", "/home/someone");

  qputenv("XDG_CONFIG_HOME", "/tmp/config");
  EXPECT_EQ(QSettingsStore::defaultPath(), "/tmp/config/lyrabar/lyrabar.conf");
  // A relative path is ignored as if the variable were unset, and the home folder is used.
  qputenv("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(QSettingsStore::defaultPath(), "/home/someone/.config/lyrabar/lyrabar.conf");
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(QSettingsStore::defaultPath(), "/home/someone/.config/lyrabar/lyrabar.conf");

  qputenv("HOME", savedHome);
  // Otherwise the variable stays unset, as it was before the test.
  if (hadConfig) qputenv("XDG_CONFIG_HOME", savedConfig);
}

}  // namespace
}  // namespace platform
