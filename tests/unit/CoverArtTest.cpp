/*
 * Checks the path of a track's cover from the artwork URL in a notification to the icon on the
 * menu's name line. The URL is accepted only as a local file, the picture is read and scaled in
 * the background, and the result is handed over when the event loop turns. For that reason the
 * tests announce a cover, turn the loop until loading has ended, and only then look at the icon.
 * Later tests take the scaling, the loader and the URL parser on their own.
 */
#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include "AppDelegateFixture.h"
#include "platform/graphics/ImageLoader.h"
#include "tests/support/PollEventLoop.h"

namespace {

// Writes a one-colour picture and returns its path. A failed save is reported with EXPECT, because
// ASSERT cannot be used in a function that returns a value; the path is returned even then.
std::string savedPicture(const QTemporaryDir& folder, const std::string& name, int width,
                         int height, QColor colour = Qt::red, const char* format = "PNG",
                         QImage::Format pixels = QImage::Format_RGB32) {
  QImage image(width, height, pixels);
  image.fill(colour);
  const std::string path = folder.filePath(QString::fromStdString(name)).toStdString();
  EXPECT_TRUE(image.save(QString::fromStdString(path), format));
  return path;
}

class CoverArtTest : public AppDelegate {
 protected:
  CoverArtTest() { start(); }

  const platform::MenuItem& nameLine() { return *menu().items()[0]; }
  // Without a URL the key is left out of the payload altogether, which is how a track without a
  // cover arrives.
  void announce(std::optional<std::string> url) {
    platform::Dictionary payload{{"Name", platform::Value("Song")}};
    if (url) payload.set("Artwork URL", *url);
    postPlayerInfo(payload);
  }
  std::string picture(const std::string& name, int width, int height, QColor colour = Qt::red) {
    return savedPicture(folder, name, width, height, colour);
  }
  // Turns the event loop until the cover asked for last has been read.
  void settle() {
    // A failed ASSERT leaves only this helper, so the calling test goes on and its own checks run
    // as well.
    ASSERT_TRUE(platform::test::pollEventLoop([&] { return !interface->coverArt().isLoading(); }));
  }

  QTemporaryDir folder;
};

TEST_F(CoverArtTest, ALocalCoverBecomesTheNameLinesIconScaledToTheIconSize) {
  const std::string path = picture("cover art.png", 300, 150);
  // The file name contains a space, so the icon appears only if %20 is decoded before the file is
  // opened.
  announce("file://" + std::filesystem::path(path).parent_path().string() + "/cover%20art.png");
  settle();
  ASSERT_TRUE(nameLine().image());
  EXPECT_EQ(nameLine().image()->width(), platform::MenuItem::kIconSize);
  // The picture is twice as wide as it is high, 300 by 150, so the width fills the icon and the
  // height comes to half of it.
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
  // The stream is a temporary that closes at the end of the statement, so the text is on file
  // before the URL is announced.
  std::ofstream(broken) << "not a picture";
  announce("file://" + broken);
  settle();
  EXPECT_FALSE(nameLine().image());
  // A good picture now lies under the same URL. Reading it again would bring up an icon, so an
  // empty line shows that the earlier failure was remembered.
  std::filesystem::copy_file(path, broken, std::filesystem::copy_options::overwrite_existing);
  announce("file://" + broken);
  EXPECT_FALSE(interface->coverArt().isLoading()) << "an unchanged URL is not read again";
  EXPECT_FALSE(nameLine().image());

  const std::string huge = folder.filePath("huge.png").toStdString();
  std::filesystem::copy_file(path, huge);
  // The file still begins with a good picture and is one byte over the limit, so its size is what
  // must get it refused.
  std::filesystem::resize_file(huge, platform::Image::kMaxFileBytes + 1);
  announce("file://" + huge);
  settle();
  EXPECT_FALSE(nameLine().image());
  announce("file://" + folder.filePath("missing.png").toStdString());
  settle();
  EXPECT_FALSE(nameLine().image());
}

// A big cover is read off the main thread: the announcement returns before it is read, and a
// track that follows at once gets its own cover, never the one before it, nor the old one
// meanwhile.
TEST_F(CoverArtTest, ABigCoverDoesNotHoldUpTheMenuAndOnlyTheLatestIsShown) {
  const std::string small = picture("small.png", 40, 40, Qt::red);
  announce("file://" + small);
  settle();
  ASSERT_TRUE(nameLine().image());

  std::vector<std::uint32_t> seen;
  // Notes the cover's first pixel at each menu change, so that a blue one shown even briefly would
  // be caught.
  interface->menu()->setChangeHandler([&] {
    if (nameLine().image()) seen.push_back(nameLine().image()->pixels()[0]);
  });
  const std::string big = picture("big.png", 1000, 1000, Qt::blue);
  announce("file://" + big);
  EXPECT_FALSE(nameLine().image()) << "the last track's cover is not left in place";
  EXPECT_TRUE(interface->coverArt().isLoading()) << "the big picture was read at once";
  const std::string next = picture("next.png", 40, 40, Qt::green);
  // Announced without settling first, so the blue picture's result is still outstanding and has to
  // be dropped.
  announce("file://" + next);
  settle();
  interface->menu()->setChangeHandler(nullptr);
  ASSERT_TRUE(nameLine().image());
  EXPECT_EQ(nameLine().image()->pixels()[0], 0xFF00FF00u);
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{0xFF00FF00u})) << "only the latest cover showed";
}

// The picture fits the icon's square, proportions kept, never enlarged and never thinner than a
// pixel; a strip wider than the square but lower than it is scaled too.
TEST(ImageTest, APictureIsScaledDownToFitTheIconSquare) {
  QTemporaryDir folder;
  struct Case {
    int width, height, shownWidth, shownHeight;
  };
  const int side = platform::MenuItem::kIconSize;
  // At 300 by 10 the scaled height would fall below one pixel and is held at 1. 8 by 4 already
  // fits and keeps its size. One pixel over the side with a height of 3 scales to just under 3,
  // which must round to 3 and not be cut to 2.
  for (const Case& c :
       {Case{300, 150, side, side / 2}, Case{300, 10, side, 1}, Case{10, 300, 1, side},
        Case{8, 4, 8, 4}, Case{side, side, side, side}, Case{side + 1, 3, side, 3}}) {
    const std::string path = savedPicture(folder, "p.png", c.width, c.height);
    const auto image = platform::Image::imageWithContentsOfFile(path, side);
    ASSERT_TRUE(image) << c.width << "x" << c.height;
    EXPECT_EQ(image->width(), c.shownWidth) << c.width << "x" << c.height;
    EXPECT_EQ(image->height(), c.shownHeight) << c.width << "x" << c.height;
  }
}

// A picture decoded whole may have at most kMaxDecodedPixels; a JPEG, decoded at an eighth of
// its size or less, may be bigger.
TEST(ImageTest, PicturesDecodedWholeAreCappedLowerThanScaledOnes) {
  QTemporaryDir folder;
  const int side = platform::MenuItem::kIconSize;
  // The pictures below are all 4096 high, so this pins the limit to a width of exactly 4096. One
  // more column adds 4096 pixels and goes over it.
  ASSERT_EQ(platform::Image::kMaxDecodedPixels, 4096 * 4096);
  const auto grey = [&](const char* name, int width, const char* format) {
    return savedPicture(folder, name, width, 4096, Qt::gray, format, QImage::Format_Grayscale8);
  };
  EXPECT_TRUE(platform::Image::imageWithContentsOfFile(grey("at-cap.png", 4096, "PNG"), side));
  EXPECT_FALSE(platform::Image::imageWithContentsOfFile(grey("over-cap.png", 4097, "PNG"), side));
  const auto jpeg =
      platform::Image::imageWithContentsOfFile(grey("over-cap.jpg", 4097, "JPEG"), side);
  ASSERT_TRUE(jpeg);
  // At 4097 by 4096 the width is the longer side, so it is the one that fills the icon.
  EXPECT_EQ(jpeg->width(), side);
}

// Requests made while one is decoded replace each other: only the last is decoded after it,
// and only the last is handed over.
TEST(ImageLoaderTest, OnlyTheLatestRequestIsAnsweredAndOneDecodeRunsAtATime) {
  QTemporaryDir folder;
  const std::string big = savedPicture(folder, "big.png", 1000, 1000, Qt::blue);
  const std::string middle = savedPicture(folder, "middle.png", 20, 20, Qt::red);
  const std::string last = savedPicture(folder, "last.png", 20, 20, Qt::green);
  platform::ImageLoader loader;
  std::vector<std::string> answered;
  // Makes a callback that records its name, and whether an image came. The name is captured by
  // value because the parameter is gone by the time the callback runs.
  const auto note = [&](std::string name) {
    return [&answered, name](std::shared_ptr<const platform::Image> image) {
      answered.push_back(name + (image ? "" : " (none)"));
    };
  };
  loader.load(big, 16, note("big"));
  loader.load(middle, 16, note("middle"));
  loader.load(last, 16, note("last"));
  // Nothing is handed over from within load() itself; answers come only once the event loop turns.
  EXPECT_TRUE(answered.empty());
  ASSERT_TRUE(platform::test::pollEventLoop([&] { return !loader.isLoading(); }));
  EXPECT_EQ(answered, (std::vector<std::string>{"last"}));
  // At most the big picture, which may already be under way, and the last one are decoded.
  EXPECT_LE(loader.decodesBegun(), 2u) << "the middle request was not decoded";

  loader.load(big, 16, note("cancelled"));
  // Cancelling ends the loading state at once, and the callback is never called: the final list
  // has no "cancelled" entry.
  loader.cancel();
  EXPECT_FALSE(loader.isLoading());
  loader.load(folder.filePath("missing.png").toStdString(), 16, note("missing"));
  ASSERT_TRUE(platform::test::pollEventLoop([&] { return !loader.isLoading(); }));
  // A file that cannot be read is still answered, with a null image, so a caller is not left
  // waiting.
  EXPECT_EQ(answered, (std::vector<std::string>{"last", "missing (none)"}));
}

TEST(FileURLTest, ReadsLocalFileURLsOnly) {
  using platform::FileURL;
  EXPECT_EQ(FileURL::fileURLWithString("file:///a/b%20c.png")->path(), "/a/b c.png");
  EXPECT_EQ(FileURL::fileURLWithString("file://localhost/x")->path(), "/x");
  EXPECT_EQ(FileURL::fileURLWithString("file:///%C3%A4")->path(), "/\xC3\xA4");
  // Besides other schemes and hosts, this refuses a cut-off escape, one that is not hex, and %00,
  // which would end the path early in a C string. Queries, fragments, a scheme in capitals and an
  // empty string are refused too.
  for (const char* bad : {"http://h/x", "file://h/x", "file:x", "file:///a%2", "file:///a%zz",
                          "file:///a%00b", "file:///a?b", "file:///a#b", "FILE:///a", ""}) {
    EXPECT_FALSE(FileURL::fileURLWithString(bad).has_value()) << bad;
  }
}

}  // namespace
