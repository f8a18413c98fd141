#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <chrono>
#include <string>

#include "platform/desktop/common/QSettingsStore.h"
#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

// What another instance or an editor writes while Lyrabar runs reaches its next read, whichever
// way the file is written: in place, or as a new file renamed over it.
TEST(SettingsFileFollowTest, ChangesMadeFromOutsideAreReadWhileRunning) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString folder = dir.path() + "/lyrabar";
  const std::string path = (folder + "/lyrabar.conf").toStdString();
  QSettingsStore store(path);  // no folder yet: the watch waits for it
  store.followChanges();
  QSettingsStore other(path);
  const auto becomes = [&](const char* key, const char* value) {
    return test::pollEventLoop([&] { return store.read(key) == Value(value); },
                               std::chrono::seconds(20));
  };

  other.write("showAlbum", Value(true));
  EXPECT_TRUE(becomes("showAlbum", "true")) << "another instance's change";

  QFile inPlace(QString::fromStdString(path));
  ASSERT_TRUE(inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate));
  inPlace.write("[General]\nshowAlbum=false\nmaxWidth=300\n");
  inPlace.close();
  EXPECT_TRUE(becomes("maxWidth", "300")) << "written in place";
  EXPECT_EQ(store.read("showAlbum"), Value("false"));

  QSaveFile renamed(QString::fromStdString(path));
  ASSERT_TRUE(renamed.open(QIODevice::WriteOnly));
  renamed.write("[General]\nmaxWidth=250\n");
  ASSERT_TRUE(renamed.commit());
  EXPECT_TRUE(becomes("maxWidth", "250")) << "renamed into place";
  EXPECT_FALSE(store.read("showAlbum")) << "a key taken out is gone";

  ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
  EXPECT_TRUE(
      test::pollEventLoop([&] { return !store.read("maxWidth"); }, std::chrono::seconds(20)))
      << "a removed file leaves the defaults";
}

}  // namespace
}  // namespace platform
