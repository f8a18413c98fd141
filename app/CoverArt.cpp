/*
 * Listens to the player's change notices for as long as it lives and turns the artwork URL in each
 * into the name line's icon: compare, clear, then load or cancel.
 */
#include "app/CoverArt.h"

#include "platform/foundation/FileURL.h"
#include "platform/services/PlayerNotifications.h"

using platform::PlayerNotifications;

CoverArt::CoverArt(platform::Platform& platform, std::shared_ptr<platform::MenuItem> nameMenuItem)
    : mPlatform(platform), mNameMenuItem(std::move(nameMenuItem)) {
  mPlatform.distributedCenter.addObserver(
      this, PlayerNotifications::kPlayerInfo,
      [this](const platform::Notification& notification) { trackInfoDidChange(notification); });
}

CoverArt::~CoverArt() {
  // The registered callback holds a bare this, so it must not outlive the object.
  mPlatform.distributedCenter.removeObserver(this);
}

void CoverArt::trackInfoDidChange(const platform::Notification& notification) {
  const std::optional<std::string> url =
      notification.userInfo ? notification.userInfo->text(PlayerNotifications::kArtworkURLKey)
                            : std::nullopt;
  // Two absent URLs are equal too. As the URL is remembered before loading, a failed read is not
  // retried while the same URL repeats.
  if (url == mShownURL) return;
  mShownURL = url;

  // The cover shown belongs to another track now.
  if (mNameMenuItem) mNameMenuItem->setImage(nullptr);
  const std::optional<platform::FileURL> file =
      url ? platform::FileURL::fileURLWithString(*url) : std::nullopt;
  if (!file) {
    // A read begun for the previous track could otherwise still set its image.
    mLoader.cancel();
    return;
  }
  mLoader.load(file->path(), platform::MenuItem::kIconSize,
               [this](std::shared_ptr<const platform::Image> image) {
                 if (mNameMenuItem) mNameMenuItem->setImage(std::move(image));
               });
}
