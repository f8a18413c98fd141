/*
 * Checks a grey bitmap that is filled with rectangles and then read as an image. The tests follow
 * one path: create a context, which starts out black, set a grey level and alpha, fill, then call
 * createImage and read the bytes. Coordinates count up from the lower left in fillRect and pixel,
 * while the image's stored rows run from the top.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/graphics/GreyBitmapContext.h"

namespace platform {
namespace {

// The image's rows as text, top row first: each pixel as its byte value.
std::vector<std::vector<int>> rows(const GreyImage& image) {
  std::vector<std::vector<int>> out(image.height());
  for (std::size_t row = 0; row < image.height(); ++row) {
    for (std::size_t x = 0; x < image.width(); ++x) {
      out[row].push_back(image.pixels()[row * image.bytesPerRow() + x]);
    }
  }
  return out;
}

TEST(GreyBitmapContextTest, NeedsBothSizes) {
  EXPECT_EQ(GreyBitmapContext::create(0, 4), nullptr);
  EXPECT_EQ(GreyBitmapContext::create(4, 0), nullptr);
  // The largest size times 2 does not fit in size_t, so creation has to fail rather than wrap
  // round to a small buffer.
  EXPECT_EQ(GreyBitmapContext::create(std::numeric_limits<std::size_t>::max(), 2), nullptr);
  ASSERT_NE(GreyBitmapContext::create(1, 1), nullptr);
}

TEST(GreyBitmapContextTest, OriginIsAtTheLowerLeftAndRowsAreStoredFromTheTop) {
  auto context = GreyBitmapContext::create(3, 2);
  context->setGrayFillColor(1, 1);
  context->fillRect(Rect::make(0, 0, 1, 1));  // bottom-left pixel
  auto image = context->createImage();
  EXPECT_EQ(rows(*image), (std::vector<std::vector<int>>{{0, 0, 0}, {255, 0, 0}}));
  EXPECT_EQ(image->pixel(0, 0), 255);
  EXPECT_EQ(image->pixel(0, 1), 0);
  EXPECT_EQ(image->pixel(3, 0), 0) << "outside reads as black";
}

TEST(GreyBitmapContextTest, EdgePixelsTakeTheCoveredShare) {
  auto context = GreyBitmapContext::create(4, 1);
  context->setGrayFillColor(1, 1);
  context->fillRect(Rect::make(0.5, 0, 2.75, 1));  // half of 0, all of 1 and 2, a quarter of 3
  EXPECT_EQ(rows(*context->createImage()), (std::vector<std::vector<int>>{{128, 255, 255, 64}}));
}

TEST(GreyBitmapContextTest, PartialCoverAndAlphaBlendWithWhatIsThere) {
  auto context = GreyBitmapContext::create(2, 2);
  context->setGrayFillColor(1, 1);
  context->fillRect(Rect::make(0, 0, 2, 2));
  context->setGrayFillColor(0.2, 0.5);
  // Cover is the x share times the y share, and the alpha of 0.5 then scales it: pixel (1,0) has
  // 0.5 * 0.5 = 0.25 cover and so a weight of 0.125.
  context->fillRect(Rect::make(0, 0, 1.5, 0.5));
  // Pixel (0,0): f = 0.5, so 1 * (1 - 0.25) + 0.2 * 0.25 = 0.8; pixel (1,0): f = 0.25, 0.9.
  auto image = context->createImage();
  EXPECT_EQ(image->pixel(0, 0), std::lround(0.8 * 255));
  EXPECT_EQ(image->pixel(1, 0), std::lround(0.9 * 255));
  EXPECT_EQ(image->pixel(0, 1), 255);
}

TEST(GreyBitmapContextTest, LevelsStayExactUntilTheImageIsMade) {
  // Each faint fill adds less than half a byte step: kept in bytes, the pixel would stall near 5.
  auto context = GreyBitmapContext::create(1, 1);
  context->setGrayFillColor(1, 0.002);
  for (int i = 0; i < 100; ++i) context->fillRect(Rect::make(0, 0, 1, 1));
  // Each fill leaves 0.998 of the distance to white, so 100 fills leave about 0.8186 of it and the
  // pixel reads 255 * 0.1814, rounded to 46.
  EXPECT_EQ(context->createImage()->pixel(0, 0), std::lround(255 * (1 - std::pow(0.998, 100))));
}

TEST(GreyBitmapContextTest, FillsAreClippedToTheBitmap) {
  auto context = GreyBitmapContext::create(2, 2);
  context->setGrayFillColor(1, 1);
  context->fillRect(Rect::make(-5, 1, 100, 100));  // the top row only
  context->fillRect(Rect::make(10, 10, 1, 1));
  context->fillRect(Rect::make(-3, -3, 1, 1));
  EXPECT_EQ(rows(*context->createImage()), (std::vector<std::vector<int>>{{255, 255}, {0, 0}}));
  const double inf = std::numeric_limits<double>::infinity();
  // The far edge here is -inf + inf, which is NaN. Neither this rect nor the next, with its NaN
  // origin, may mark the pixel read below.
  context->fillRect(Rect::make(-inf, -inf, inf, inf));
  context->fillRect(Rect::make(std::nan(""), 0, 1, 1));
  EXPECT_EQ(context->createImage()->pixel(1, 0), 0);
}

TEST(GreyBitmapContextTest, NegativeSizeCoversTheMirroredRect) {
  auto context = GreyBitmapContext::create(3, 1);
  context->setGrayFillColor(1, 1);
  // From x 3 back by 1 and from y 1 down by 1 is the square from (2, 0) to (3, 1), the last pixel.
  context->fillRect(Rect::make(3, 1, -1, -1));
  EXPECT_EQ(rows(*context->createImage()), (std::vector<std::vector<int>>{{0, 0, 255}}));
}

}  // namespace
}  // namespace platform
