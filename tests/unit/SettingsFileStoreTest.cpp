/*
 * Drives SettingsFileStore against real files and checks what it reads, which bytes it leaves on
 * disk and what it prints to stderr. The fixture gives a test its own temporary folder; the test
 * seeds the file or lets the store create it, changes keys directly or through UserDefaults, then
 * compares raw bytes or opens another store on the same path, whose answers come from disk. Crash,
 * permission and concurrency cases run in forked children, which end by _exit or a signal, so the
 * fixture's destructor cannot delete the folder under the parent. The default path is tested
 * apart, through environment variables.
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
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/desktop/files/SettingsFileStore.h"
#include "platform/foundation/UserDefaults.h"

namespace platform {
namespace {

class SettingsFileStoreTest : public ::testing::Test {
 protected:
  // Deleted with its contents when the fixture goes, and gtest builds a new fixture for each test,
  // so no file carries over.
  QTemporaryDir dir;
  // Built from dir, so it has to stay declared after it: members are initialised in declaration
  // order.
  std::string path = (dir.path() + "/lyrabar/lyrabar.conf").toStdString();

  // Replaces the whole file, since WriteOnly truncates. The bytes are on disk on return because
  // QFile closes in its destructor. A failed ASSERT leaves only this helper, and the calling test
  // goes on.
  void writeFile(const QByteArray& bytes) {
    QDir().mkpath(dir.path() + "/lyrabar");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // A missing or unopenable file gives the same empty result as an empty one, so only a comparison
  // with non-empty bytes proves that the file is there.
  QByteArray readFile() {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Names in a folder, sorted; plain strings, so that a failure prints them legibly.
  std::vector<std::string> folderEntries(const QString& folder) {
    std::vector<std::string> names;
    const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString& name : QDir(folder).entryList(filter, QDir::Name)) {
      names.push_back(name.toStdString());
    }
    // Byte order puts a name before any longer name that begins with it, so lyrabar.conf comes
    // ahead of lyrabar.conf.saving-... and tests can take the extra file at index 1.
    std::sort(names.begin(), names.end());
    return names;
  }
};

// A valid settings file of exactly size bytes, padded with a comment.
QByteArray settingsFileOfSize(qint64 size) {
  QByteArray bytes = "[General]\nmaxWidth=300\n;";
  // The head is 24 bytes and the final newline 1, so a size of 1048576 takes 1048551 fillers.
  // Sizes below 25 cannot be met.
  bytes += QByteArray(size - bytes.size() - 1, 'x');
  bytes += '\n';
  return bytes;
}

TEST_F(SettingsFileStoreTest, EveryChangeReachesTheFileAtOnce) {
  ASSERT_TRUE(dir.isValid());
  SettingsFileStore store(path);  // its folder does not exist yet
  store.write("Interval", Value(300));
  // A new store on the same path sees only what is on disk, so this shows that write had saved
  // before it returned. The number comes back as text, because the file keeps no types.
  EXPECT_EQ(SettingsFileStore(path).read("Interval"), Value("300"));
  store.write("Launch", Value(false));
  store.remove("Interval");
  SettingsFileStore reread(path);
  EXPECT_FALSE(reread.read("Interval"));
  EXPECT_EQ(reread.read("Launch"), Value("false"));
  EXPECT_EQ(QDir(dir.path() + "/lyrabar").entryList(QDir::Files | QDir::Hidden),
            QStringList{"lyrabar.conf"})
      << "no temporary file is left beside it";
}

TEST_F(SettingsFileStoreTest, AwkwardKeysAndValuesReadBackExactly) {
  // Each pair aims at something the format could confuse: separators, line breaks, section and
  // comment marks, backslashes, outer spaces, an empty value. The literal is split before the e
  // because a hex escape would swallow it as another digit. The length 15 carries the embedded NUL
  // and also the literal's closing one, so that value ends in a NUL.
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
    SettingsFileStore store(path);
    for (const auto& [key, value] : entries) store.write(key, Value(value));
  }
  SettingsFileStore reread(path);
  for (const auto& [key, value] : entries) EXPECT_EQ(reread.read(key), Value(value)) << key;
}

TEST_F(SettingsFileStoreTest, TypedReadsConvertTheStoredTexts) {
  {
    UserDefaults defaults(std::make_shared<SettingsFileStore>(path));
    defaults.setInteger(-42, "I");
    defaults.setDouble(0.1, "D");
    defaults.setBool(true, "B");
  }
  UserDefaults defaults(std::make_shared<SettingsFileStore>(path));
  EXPECT_EQ(defaults.integerForKey("I"), -42);
  // Compared exactly, not within a tolerance: the stored text has to carry enough digits for 0.1
  // to come back as the same double.
  EXPECT_EQ(defaults.doubleForKey("D"), 0.1);
  EXPECT_TRUE(defaults.boolForKey("B"));
}

TEST_F(SettingsFileStoreTest, UnreadableStoredValuesLeaveTheDefaults) {
  writeFile("[General]\nmaxWidth=abc\nshowArtist=maybe\nscroll=no\nviewStyle=2\n");
  UserDefaults defaults(std::make_shared<SettingsFileStore>(path));
  // The registered values differ from the readable ones in the file, so the source of each answer
  // shows: false for scroll and 2 for viewStyle can only come from the file, 500 and true for the
  // other two only from here.
  defaults.registerDefaults(
      {{"viewStyle", 0}, {"maxWidth", 500.0}, {"showArtist", true}, {"scroll", true}});
  EXPECT_DOUBLE_EQ(defaults.doubleForKey("maxWidth"), 500.0);
  EXPECT_TRUE(defaults.boolForKey("showArtist"));
  EXPECT_FALSE(defaults.boolForKey("scroll"));
  EXPECT_EQ(defaults.integerForKey("viewStyle"), 2);
}

// The child is killed by SIGKILL inside its write: the file-size limit stops the write partway,
// and the signal that brings turns into a kill -9 before the rename can happen.
TEST_F(SettingsFileStoreTest, WriterKilledMidWriteLeavesTheOldFileAndNextStartClearsItsTemporary) {
  SettingsFileStore store(path);
  store.write("Name", Value("old"));
  const QByteArray before = readFile();

  // The child inherits a store that has already saved the old value, so its write is a replacement
  // and not a first creation.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
    // The limit is set after the fork and binds the child alone. The kernel lets 16 bytes into a
    // file and raises SIGXFSZ on the attempt to go on, which the 4096-byte value is sure to make.
    const rlimit limit{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    store.write("Name", Value(std::string(4096, 'n')));
    ::_exit(0);  // not reached when the write was cut short
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Proves that the child died inside the write: an _exit would fail WIFSIGNALED, and an unhandled
  // SIGXFSZ would show another signal number.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

  const QString folder = dir.path() + "/lyrabar";
  const std::vector<std::string> left = folderEntries(folder);
  ASSERT_EQ(left.size(), 2u) << testing::PrintToString(left);
  EXPECT_EQ(left[1].rfind("lyrabar.conf.saving-", 0), 0u) << left[1];
  EXPECT_EQ(QFileInfo(folder + "/" + QString::fromStdString(left[1])).size(), 16)
      << "killed partway through";
  EXPECT_EQ(readFile(), before);

  // Constructing a store is enough to clear the leftover; no read or write comes before the folder
  // is listed.
  SettingsFileStore next(path);
  EXPECT_EQ(folderEntries(folder), std::vector<std::string>{"lyrabar.conf"});
  EXPECT_EQ(next.read("Name"), Value("old"));
}

// Past the limit the file is neither parsed nor ever replaced: the session's changes stay in
// memory, and the user's file is left as it was.
TEST_F(SettingsFileStoreTest, OversizedFileIsRefusedAndNeverOverwritten) {
  // The boundary is inclusive: 1048576 bytes are still parsed, 1048577 are refused.
  constexpr qint64 kLimit = 1024 * 1024;
  writeFile(settingsFileOfSize(kLimit));
  EXPECT_EQ(SettingsFileStore(path).read("maxWidth"), Value("300")) << "the limit itself is fine";

  const QByteArray big = settingsFileOfSize(kLimit + 1);
  writeFile(big);
  ::testing::internal::CaptureStderr();
  // Only the constructor runs inside the capture, so the single line naming the path has to come
  // from opening the file.
  SettingsFileStore store(path);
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
  // Compared inside EXPECT_TRUE, so a failure does not print two texts of a megabyte each.
  EXPECT_TRUE(readFile() == big);
  EXPECT_EQ(folderEntries(dir.path() + "/lyrabar"), std::vector<std::string>{"lyrabar.conf"});
}

// Text a person may have left: every line that reads is read, and the rest is kept as it was.
TEST_F(SettingsFileStoreTest, OddLinesAreReadAroundAndKeptThroughAWrite) {
  struct Case {
    QByteArray file;
    // The keys that must read back. Name, Interval and Launch are checked to be absent when they
    // are not listed here.
    std::map<std::string, std::string> read;
    QByteArray afterWrite;  // once Name=fresh is written
  };
  // A new key goes after the last key line of [General], ahead of trailing comments and broken
  // lines: with Interval=300 followed by Laun, Name=fresh lands between them. A Name whose escape
  // cannot be read counts as absent but is still replaced in place. "[General" without its bracket
  // opens no section, so the Name after it is read, while "  [Other] " with blanks around it does
  // end ours.
  const Case cases[] = {
      {"[General]\nmaxWidth=300\nshowAlbum=true\nmine=a\x01z\n; no final newline",
       {{"maxWidth", "300"}, {"showAlbum", "true"}, {"mine", "a\x01z"}},
       "[General]\nmaxWidth=300\nshowAlbum=true\nmine=a\x01z\nName=fresh\n; no final newline\n"},
      {"[General]\nInterval=300\nLaun",
       {{"Interval", "300"}},
       "[General]\nInterval=300\nName=fresh\nLaun\n"},
      {"[General]\nInterval=300\nLaunch\n",
       {{"Interval", "300"}},
       "[General]\nInterval=300\nName=fresh\nLaunch\n"},
      {"[General]\nName=bad\\q escape\nInterval=300\n",
       {{"Interval", "300"}},
       "[General]\nName=fresh\nInterval=300\n"},
      {"[General\nName=x\n", {{"Name", "x"}}, "[General\nName=fresh\n"},
      {"[General]\nInterval=1\n  [Other] \t\nName=theirs\n",
       {{"Interval", "1"}},
       "[General]\nInterval=1\nName=fresh\n  [Other] \t\nName=theirs\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.file.toStdString());
    writeFile(test.file);
    ::testing::internal::CaptureStderr();
    SettingsFileStore store(path);
    for (const auto& [key, value] : test.read) EXPECT_EQ(store.read(key), Value(value)) << key;
    for (const char* key : {"Name", "Interval", "Launch"}) {
      if (!test.read.count(key)) {
        EXPECT_FALSE(store.read(key)) << key;
      }
    }
    store.write("Name", Value("fresh"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(readFile(), test.afterWrite);
  }
  EXPECT_EQ(folderEntries(dir.path() + "/lyrabar"), std::vector<std::string>{"lyrabar.conf"});
}

// Bytes that are no text are not ours to edit: nothing is read from them, and the first change
// moves them aside whole before a new file takes their place.
TEST_F(SettingsFileStoreTest, AFileThatIsNoTextIsKeptAsideBeforeTheFirstChange) {
  // Three ways of not being text: binary data, a \xC3 with no UTF-8 continuation byte after it,
  // and a NUL inside an otherwise good file. The explicit lengths are needed because a plain
  // literal would stop at its first NUL.
  const QByteArray files[] = {
      QByteArray("\x7F"
                 "ELF\x02\x01\x01\0\0\0\x89PNG\r\n\x1A\n",
                 16),
      "[General]\nmaxWidth=300\nName=\xC3(\n",
      QByteArray("[General]\nmaxWidth=300\nName=a\0b\n", 31),
  };
  const QString folder = dir.path() + "/lyrabar";
  // Copies from earlier rounds stay in the folder, so their names are remembered to tell the new
  // one apart.
  std::vector<std::string> kept;
  for (const QByteArray& bytes : files) {
    SCOPED_TRACE(bytes.toStdString());
    writeFile(bytes);
    ::testing::internal::CaptureStderr();
    SettingsFileStore store(path);
    EXPECT_FALSE(store.read("maxWidth"));
    EXPECT_EQ(readFile(), bytes) << "reading changes nothing";
    store.write("Name", Value("fresh"));
    // A second change must not move anything aside again; the count of folder entries below would
    // show it.
    store.write("viewStyle", Value(1));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(readFile(), "[General]\nName=fresh\nviewStyle=1\n");

    std::vector<std::string> now = folderEntries(folder);
    // The settings file, the earlier copies and one new copy: 2 entries in the first round, 4 in
    // the third.
    ASSERT_EQ(now.size(), kept.size() + 2) << testing::PrintToString(now);
    std::erase_if(now, [&](const std::string& name) {
      return name == "lyrabar.conf" || std::find(kept.begin(), kept.end(), name) != kept.end();
    });
    ASSERT_EQ(now.size(), 1u);
    const std::string copy = now.front();
    kept.push_back(copy);
    EXPECT_EQ(copy.rfind("lyrabar.conf.damaged-", 0), 0u) << copy;
    QFile copied(folder + "/" + QString::fromStdString(copy));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), bytes) << "kept byte for byte";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_NE(said.find(copy), std::string::npos) << "where it went: " << said;
  }
}

// Root reads a file of mode 000, so as root the store runs in a child that is nobody.
TEST_F(SettingsFileStoreTest, AnUnreadableFileIsKeptAsideNotOverwritten) {
  writeFile("[General]\nmaxWidth=300\n");
  const QString folder = dir.path() + "/lyrabar";
  ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(path), {}));
  // Moving the file aside and creating a new one need write and search rights on the folders, not
  // on the file. The child may be another user, so the rights for others are opened too.
  const auto everyone = QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther |
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
  ASSERT_TRUE(QFile::setPermissions(dir.path(), everyone));
  ASSERT_TRUE(QFile::setPermissions(folder, everyone));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because a process that has given up root can no longer change it. Exit
    // code 2 means the switch failed, 3 that the store read the file after all, and 0 that it
    // behaved as expected.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    SettingsFileStore store(path);
    store.write("Name", Value("fresh"));
    ::_exit(store.read("maxWidth") ? 3 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const std::vector<std::string> names = folderEntries(folder);
  ASSERT_EQ(names.size(), 2u) << testing::PrintToString(names);
  EXPECT_EQ(names[1].rfind("lyrabar.conf.damaged-", 0), 0u) << names[1];
  EXPECT_EQ(QFileInfo(folder + "/" + QString::fromStdString(names[1])).size(), 23)
      << "the user's file, whole";
  EXPECT_EQ(readFile(), "[General]\nName=fresh\n");
}

// Another section, unknown keys, comments and blank lines are the user's: every write keeps
// them where they stand.
TEST_F(SettingsFileStoreTest, ForeignSectionsKeysAndCommentsSurviveEveryWrite) {
  // [General] stands here twice. maxWidth is changed where it was found, in the first, while the
  // new showAlbum goes to the last one; the showAlbum under [Other] is no match for it. Removing
  // an absent key leaves the text alone.
  writeFile(
      "; mine\n[General]\nmaxWidth=300\n# my own key:\nmyKey=1\n\n[Other]\nshowAlbum=no\n"
      "[General]\nscroll=false\n");
  {
    SettingsFileStore store(path);
    store.write("showAlbum", Value(true));
    store.write("maxWidth", Value(250.0));
    store.remove("scroll");
    store.remove("absent");
  }
  EXPECT_EQ(readFile(),
            "; mine\n[General]\nmaxWidth=250\n# my own key:\nmyKey=1\n\n[Other]\nshowAlbum=no\n"
            "[General]\nshowAlbum=true\n");

  // With no [General] at all, the heading is put before the first other section, below the leading
  // comment.
  writeFile("; only others here\n[Other]\nx=1\n");
  SettingsFileStore(path).write("viewStyle", Value(2));
  EXPECT_EQ(readFile(), "; only others here\n[General]\nviewStyle=2\n[Other]\nx=1\n");

  // The last of two equal keys is the one that counts, so viewStyle=2 becomes 0 in its place and
  // the earlier viewStyle=1 is dropped.
  writeFile("[General]\nviewStyle=1\nmaxWidth=300\nviewStyle=2\n");
  SettingsFileStore(path).write("viewStyle", Value(0));
  EXPECT_EQ(readFile(), "[General]\nmaxWidth=300\nviewStyle=0\n")
      << "the key that was read is changed, and its shadowed copy goes";
}

// As two Lyrabars on two displays of one user do, and an editor beside them: each change is
// made to the file as it is, so none undoes another's.
TEST_F(SettingsFileStoreTest, ChangesMergeWithTheFileAsItIsOnDisk) {
  SettingsFileStore first(path);
  SettingsFileStore second(path);
  first.write("showAlbum", Value(true));
  second.write("player", Value("mpv"));
  EXPECT_EQ(second.read("showAlbum"), Value("true")) << "read along with its own change";
  first.remove("player");
  // The second store wrote player itself, but the first has removed it from the file since.
  // Writing out its own memory would bring the key back.
  second.write("maxWidth", Value(300.0));
  EXPECT_EQ(readFile(), "[General]\nshowAlbum=true\nmaxWidth=300\n");

  writeFile("[General]\nshowAlbum=true\nmaxWidth=300\nmyKey=edited\n");
  first.write("viewStyle", Value(1));
  EXPECT_EQ(readFile(), "[General]\nshowAlbum=true\nmaxWidth=300\nmyKey=edited\nviewStyle=1\n");
  EXPECT_EQ(first.read("myKey"), Value("edited"));
}

// Appended piecewise: g++ 12 warns falsely (-Wrestrict) on "w" + std::string at -O2.
std::string writerKey(int writer, int key) {
  // Writer 2 and key 17 give w2k17. The k keeps pairs apart that would otherwise run together,
  // such as 1 with 11 and 11 with 1.
  std::string name = "w";
  name += std::to_string(writer);
  name += 'k';
  name += std::to_string(key);
  return name;
}

// Two processes writing at once take turns on the file, so no change is lost between one's read
// and the other's rename.
TEST_F(SettingsFileStoreTest, WritersInTwoProcessesAtOnceLoseNoChange) {
  constexpr int kWriters = 3;
  constexpr int kKeys = 40;
  SettingsFileStore(path).write("start", Value(true));
  std::vector<pid_t> children;
  for (int writer = 0; writer < kWriters; ++writer) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Opened after the fork, so the writers share no store object, only the file. Together they
      // make 120 changes.
      SettingsFileStore store(path);
      for (int key = 0; key < kKeys; ++key) {
        store.write(writerKey(writer, key), Value(key));
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // EXPECT and not ASSERT, so that one failed writer does not stop the loop before the others
    // have been waited for.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  SettingsFileStore reread(path);
  for (int writer = 0; writer < kWriters; ++writer) {
    for (int key = 0; key < kKeys; ++key) {
      const std::string name = writerKey(writer, key);
      EXPECT_EQ(reread.read(name), Value(std::to_string(key))) << name;
    }
  }
}

TEST_F(SettingsFileStoreTest, ReadsAHandWrittenFile) {
  // Keys above any heading count as [General], a carriage return is not part of the value, and a
  // line is split at its first equals sign, so Name reads as x=y.
  writeFile("; made by hand\r\nInterval=5\r\n\r\n[Other]\nInterval=9\n[General]\nName=x=y\n");
  SettingsFileStore store(path);
  EXPECT_EQ(store.read("Interval"), Value("5")) << "other sections are not ours";
  EXPECT_EQ(store.read("Name"), Value("x=y"));
}

TEST_F(SettingsFileStoreTest, UnwritableLocationKeepsTheSessionGoing) {
  writeFile("");
  // The parent of this path is a regular file, so nothing can be created there, not even by root.
  // The value can then only be read back from memory.
  SettingsFileStore store(path + "/inside-a-file.conf");
  store.write("Name", Value("kept"));
  EXPECT_EQ(store.read("Name"), Value("kept"));
}

TEST(SettingsFileStorePathTest, DefaultPathFollowsTheConfigHome) {
  const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  // qgetenv gives an empty result both for an unset and for an empty variable, so whether it was
  // set is kept separately. When it was not, the unset below is already the right final state.
  const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", "/home/someone");

  qputenv("XDG_CONFIG_HOME", "/tmp/config");
  EXPECT_EQ(SettingsFileStore::defaultPath(), "/tmp/config/lyrabar/lyrabar.conf");
  // A relative XDG_CONFIG_HOME is treated like an unset one, and the path falls back to .config
  // under HOME.
  qputenv("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(SettingsFileStore::defaultPath(), "/home/someone/.config/lyrabar/lyrabar.conf");
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFileStore::defaultPath(), "/home/someone/.config/lyrabar/lyrabar.conf");

  qputenv("HOME", savedHome);
  if (hadConfig) qputenv("XDG_CONFIG_HOME", savedConfig);
}

}  // namespace
}  // namespace platform
