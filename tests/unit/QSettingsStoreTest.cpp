#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtGlobal>

#include <memory>
#include <optional>
#include <string>

#include "platform/UserDefaults.h"
#include "platform/desktop/QSettingsStore.h"

namespace platform {
namespace {

class QSettingsStoreTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::string path = (dir.path() + "/lyrabar/lyrabar.conf").toStdString();

  void writeFile(const QByteArray& bytes) {
    QDir().mkpath(dir.path() + "/lyrabar");
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray readFile() {
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

TEST_F(QSettingsStoreTest, EveryChangeReachesTheFileAtOnce) {
  ASSERT_TRUE(dir.isValid());
  QSettingsStore store(path);  // its folder does not exist yet
  store.write("Interval", Value(300));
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
  EXPECT_EQ(defaults.doubleForKey("D"), 0.1);
  EXPECT_TRUE(defaults.boolForKey("B"));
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
  writeFile("; made by hand\r\nInterval=5\r\n\r\n[Other]\nInterval=9\n[General]\nName=x=y\n");
  QSettingsStore store(path);
  EXPECT_EQ(store.read("Interval"), Value("5")) << "other sections are not ours";
  EXPECT_EQ(store.read("Name"), Value("x=y"));
}

TEST_F(QSettingsStoreTest, UnwritableLocationKeepsTheSessionGoing) {
  writeFile("");
  QSettingsStore store(path + "/inside-a-file.conf");
  store.write("Name", Value("kept"));
  EXPECT_EQ(store.read("Name"), Value("kept"));
}

TEST(QSettingsStorePathTest, DefaultPathFollowsTheConfigHome) {
  const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
  const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  const QByteArray savedHome = qgetenv("HOME");
  qputenv("HOME", "/home/someone");

  qputenv("XDG_CONFIG_HOME", "/tmp/config");
  EXPECT_EQ(QSettingsStore::defaultPath(), "/tmp/config/lyrabar/lyrabar.conf");
  qputenv("XDG_CONFIG_HOME", "relative/config");
  EXPECT_EQ(QSettingsStore::defaultPath(), "/home/someone/.config/lyrabar/lyrabar.conf");
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(QSettingsStore::defaultPath(), "/home/someone/.config/lyrabar/lyrabar.conf");

  qputenv("HOME", savedHome);
  if (hadConfig) qputenv("XDG_CONFIG_HOME", savedConfig);
}

}  // namespace
}  // namespace platform
