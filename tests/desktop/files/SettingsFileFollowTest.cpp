#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/desktop/files/SettingsFileStore.h"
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
  SettingsFileStore store(path);  // no folder yet: the watch waits for it
  store.followChanges();
  SettingsFileStore other(path);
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

// Each key someone else changed is told once its value reads, also one merged in by our own
// write; our own changes are not.
TEST(SettingsFileFollowTest, KeysChangedElsewhereAreToldAndOurOwnAreNot) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = (dir.path() + "/lyrabar/lyrabar.conf").toStdString();
  SettingsFileStore store(path);
  store.followChanges();
  std::vector<std::string> told;
  store.setChangeHandler([&](const std::string& key) {
    told.push_back(key + "=" + store.read(key).value_or(Value("(none)")).toText());
  });
  SettingsFileStore other(path);
  const auto tells = [&](std::vector<std::string> expected) {
    const bool came = test::pollEventLoop([&] { return told.size() >= expected.size(); },
                                          std::chrono::seconds(20));
    std::sort(told.begin(), told.end());
    std::sort(expected.begin(), expected.end());
    const bool same = came && told == expected;
    if (!same) ADD_FAILURE() << testing::PrintToString(told);
    told.clear();
    return same;
  };

  store.write("viewStyle", Value(1));
  other.write("showAlbum", Value(true));
  other.write("viewStyle", Value(1));  // as we have it: no news
  EXPECT_TRUE(tells({"showAlbum=true"}));

  other.write("maxWidth", Value(300.0));
  store.write("scroll", Value(false));  // merges maxWidth in before the watch reports it
  other.remove("showAlbum");
  EXPECT_TRUE(tells({"maxWidth=300", "showAlbum=(none)"}));

  // One reading tells both, so our own change would be among them.
  store.write("viewStyle", Value(2));
  other.write("notifyOnNewTrack", Value(true));
  EXPECT_TRUE(tells({"notifyOnNewTrack=true"}));
}

}  // namespace
}  // namespace platform
