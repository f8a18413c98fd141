#include "app/CoverArt.h"

#include "platform/foundation/FileURL.h"
#include "platform/graphics/Image.h"

namespace {

constexpr const char* kPlayerInfoNotification = "com.apple.iTunes.playerInfo";

}  // namespace

CoverArt::CoverArt(platform::Platform& platform, std::shared_ptr<platform::MenuItem> nameMenuItem)
    : mPlatform(platform), mNameMenuItem(std::move(nameMenuItem)) {
  mPlatform.distributedCenter.addObserver(
      this, kPlayerInfoNotification,
      [this](const platform::Notification& notification) { trackInfoDidChange(notification); });
}

CoverArt::~CoverArt() {
  mPlatform.distributedCenter.removeObserver(this);
}

void CoverArt::trackInfoDidChange(const platform::Notification& notification) {
  const std::optional<std::string> url =
      notification.userInfo ? notification.userInfo->text("Artwork URL") : std::nullopt;
  if (url == mShownURL) return;
  mShownURL = url;

  std::shared_ptr<const platform::Image> image;
  if (url) {
    if (const auto file = platform::FileURL::fileURLWithString(*url)) {
      image = platform::Image::imageWithContentsOfFile(file->path(), platform::MenuItem::kIconSize);
    }
  }
  if (mNameMenuItem) mNameMenuItem->setImage(std::move(image));
}
