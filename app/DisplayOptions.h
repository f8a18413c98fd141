#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/foundation/UserDefaults.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/MenuTarget.h"
#include "statusview/LyrabarStatusView.h"

// The bar's display options and the Options menu's commands that change them: which of artist
// and album show, in one row or two, how wide, and whether long text scrolls. Each command sets
// the view and writes the choice to the settings, which keep the options under their keys; a
// stored width too narrow to show anything is read as the narrowest that does. Another instance
// or an editor may change them in the settings file while the strip shows; observe() hears of
// that until the object goes. The commands act on the view given; there is none before it is.
class DisplayOptions : public platform::MenuTarget {
 public:
  static constexpr const char* kViewStyleKey = "viewStyle";
  static constexpr const char* kMaxWidthKey = "maxWidth";
  static constexpr const char* kShowArtistKey = "showArtist";
  static constexpr const char* kShowAlbumKey = "showAlbum";
  static constexpr const char* kScrollKey = "scroll";
  static constexpr const char* kScrollWhilePausedKey = "scrollWhilePaused";

  explicit DisplayOptions(platform::UserDefaults& defaults) : mDefaults(defaults) {}
  ~DisplayOptions() override;
  DisplayOptions(const DisplayOptions&) = delete;
  DisplayOptions& operator=(const DisplayOptions&) = delete;

  void registerDefaults();
  void setView(std::shared_ptr<LyrabarStatusView> view) { mView = std::move(view); }
  // The stored options onto the view.
  void applyStoredViewOptions();
  // changed runs after each change of any of them, by anyone.
  void observe(std::function<void()> changed);

  // The menu's commands. Each ignores its sender, which is null when sent from here.
  void toggleShowArtist(platform::MenuItem* sender);
  void toggleShowAlbum(platform::MenuItem* sender);
  void toggleTwoLineDisplay(platform::MenuItem* sender);
  void writeDisplayPreference();
  void setTitleOnly(platform::MenuItem* sender);
  void setTitleAndArtist(platform::MenuItem* sender);
  void setTitleArtistAlbum(platform::MenuItem* sender);
  void setTitleAndArtistStacked(platform::MenuItem* sender);
  void setTitleArtistAlbumStacked(platform::MenuItem* sender);
  void toggleScrollLongText(platform::MenuItem* sender);
  void toggleScrollWhilePaused(platform::MenuItem* sender);
  void setMaxWidth(double maxWidth);
  void setLargeViewWidth(platform::MenuItem* sender);
  void setMediumViewWidth(platform::MenuItem* sender);
  void setSmallViewWidth(platform::MenuItem* sender);

  bool validateMenuItem(platform::MenuItem& item) override;
  void performAction(std::string_view action, platform::MenuItem& sender) override;

 private:
  platform::UserDefaults& mDefaults;
  std::shared_ptr<LyrabarStatusView> mView;
};
