#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Platform.h"
#include "platform/foundation/Notification.h"
#include "platform/graphics/ImageLoader.h"
#include "platform/interface/MenuItem.h"

// Shows the playing track's cover as the icon of the menu's name line, when the player tells it
// as a local file ("Artwork URL" in its change notice, a file: URL). Other kinds of URL are not
// fetched. Each new URL is read once, scaled to the menu's icon size, off the main thread: the
// line shows no icon until it is there, and only the latest track's cover is ever shown. An
// unchanged URL costs nothing, and a file that cannot be read shows no icon.
class CoverArt {
 public:
  CoverArt(platform::Platform& platform, std::shared_ptr<platform::MenuItem> nameMenuItem);
  ~CoverArt();
  CoverArt(const CoverArt&) = delete;
  CoverArt& operator=(const CoverArt&) = delete;

  void trackInfoDidChange(const platform::Notification& notification);
  // Whether a cover is still being read, for tests.
  bool isLoading() const { return mLoader.isLoading(); }

 private:
  platform::Platform& mPlatform;
  std::shared_ptr<platform::MenuItem> mNameMenuItem;
  std::optional<std::string> mShownURL;
  platform::ImageLoader mLoader;
};
