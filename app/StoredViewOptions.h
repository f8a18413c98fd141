#pragma once

#include <functional>

#include "platform/foundation/UserDefaults.h"
#include "statusview/LyrabarStatusView.h"

// The bar's display options as the settings keep them: their keys and defaults, and reading them
// all onto the view, a stored width too narrow to show anything read as the narrowest that does.
// Another instance or an editor may change them in the settings file while the strip shows;
// observe() hears of that until the object goes.
class StoredViewOptions {
 public:
  static constexpr const char* kViewStyleKey = "viewStyle";
  static constexpr const char* kMaxWidthKey = "maxWidth";
  static constexpr const char* kShowArtistKey = "showArtist";
  static constexpr const char* kShowAlbumKey = "showAlbum";
  static constexpr const char* kScrollKey = "scroll";
  static constexpr const char* kScrollWhilePausedKey = "scrollWhilePaused";

  explicit StoredViewOptions(platform::UserDefaults& defaults) : mDefaults(defaults) {}
  ~StoredViewOptions();
  StoredViewOptions(const StoredViewOptions&) = delete;
  StoredViewOptions& operator=(const StoredViewOptions&) = delete;

  void registerDefaults();
  void applyTo(LyrabarStatusView& view) const;
  // changed runs after each change of any of them, by anyone.
  void observe(std::function<void()> changed);

 private:
  platform::UserDefaults& mDefaults;
};
