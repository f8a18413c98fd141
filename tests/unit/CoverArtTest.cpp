#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include "AppDelegateFixture.h"

namespace {

class CoverArtTest : public AppDelegate {
 protected:
  CoverArtTest() { start(); }

  const platform::MenuItem& nameLine() { return *menu().items()[0]; }
  void announce(std::optional<std::string> url) {
    platform::Dictionary payload{{"Name", platform::Value("Song")}};
    if (url) payload.set("Artwork URL", *url);
    postPlayerInfo(payload);
  }
  std::string picture(const std::string& name, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
  }

  QTemporaryDir folder;
};

TEST_F(CoverArtTest, ALocalCoverBecomesTheNameLinesIconScaledToTheIconSize) {
  const std::string path = picture("cover art.png", 300, 150);
  announce("file://" + std::filesystem::path(path).parent_path().string() + "/cover%20art.png");
  ASSERT_TRUE(nameLine().image());
  EXPECT_EQ(nameLine().image()->width(), platform::MenuItem::kIconSize);
  EXPECT_EQ(nameLine().image()->height(), platform::MenuItem::kIconSize / 2);
  EXPECT_EQ(nameLine().image()->pixels()[0], 0xFFFF0000u);

  announce(std::nullopt);
  EXPECT_FALSE(nameLine().image()) << "a track without a cover shows none";
}

TEST_F(CoverArtTest, OtherSchemesAreNotFetchedAndBadFilesShowNothingAndAreNotReadAgain) {
  const std::string path = picture("cover.png", 20, 20);
  for (const std::string& url :
       std::vector<std::string>{"http://example.org/cover.png", "https://example.org/c.png",
                                "file://otherhost" + path, "file:x.png"}) {
    announce(url);
    EXPECT_FALSE(nameLine().image()) << url;
  }

  const std::string broken = folder.filePath("broken.png").toStdString();
  std::ofstream(broken) << "not a picture";
  announce("file://" + broken);
  EXPECT_FALSE(nameLine().image());
  std::filesystem::copy_file(path, broken, std::filesystem::copy_options::overwrite_existing);
  announce("file://" + broken);
  EXPECT_FALSE(nameLine().image()) << "an unchanged URL is not read again";

  const std::string huge = folder.filePath("huge.png").toStdString();
  std::filesystem::copy_file(path, huge);
  std::filesystem::resize_file(huge, platform::Image::kMaxFileBytes + 1);
  announce("file://" + huge);
  EXPECT_FALSE(nameLine().image());
  announce("file://" + folder.filePath("missing.png").toStdString());
  EXPECT_FALSE(nameLine().image());
}

TEST(FileURLTest, ReadsLocalFileURLsOnly) {
  using platform::FileURL;
  EXPECT_EQ(FileURL::fileURLWithString("file:///a/b%20c.png")->path(), "/a/b c.png");
  EXPECT_EQ(FileURL::fileURLWithString("file://localhost/x")->path(), "/x");
  EXPECT_EQ(FileURL::fileURLWithString("file:///%C3%A4")->path(), "/\xC3\xA4");
  for (const char* bad : {"http://h/x", "file://h/x", "file:x", "file:///a%2", "file:///a%zz",
                          "file:///a%00b", "file:///a?b", "file:///a#b", "FILE:///a", ""}) {
    EXPECT_FALSE(FileURL::fileURLWithString(bad).has_value()) << bad;
  }
}

}  // namespace
