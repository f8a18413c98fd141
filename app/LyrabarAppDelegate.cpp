#include "app/LyrabarAppDelegate.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <utility>

#include "app/ItemDescription.h"
#include "platform/foundation/StringFormat.h"
#include "platform/interface/AlertPanel.h"
#include "platform/services/PlayerApplication.h"
#include "support/LBDurationFormatter.h"

namespace {

constexpr const char* kPlayerBundleIdentifier = "com.apple.iTunes";
constexpr const char* kPlayerInfoNotification = "com.apple.iTunes.playerInfo";
constexpr const char* kDidTerminateNotification = "NSWorkspaceDidTerminateApplicationNotification";
constexpr double kMenuUpdateInterval = 1.0;
constexpr double kLargeViewWidth = 500;
constexpr double kMediumViewWidth = 300;
constexpr double kSmallViewWidth = 210;
// A stored width below this leaves no room for the note and a few letters beside it.
constexpr double kSmallestStoredWidth = 50;
// The keys of the display options, which the view follows.
constexpr const char* kViewOptionKeys[] = {"viewStyle", "maxWidth", "showArtist",
                                           "showAlbum", "scroll",   "scrollWhilePaused"};

std::string playerStateText(std::uint32_t code) {
  if (code == platform::kPlayerStateStopped) return "Stopped";
  if (code == platform::kPlayerStatePaused) return "Paused";
  return "";
}

void updateTrackLine(platform::MenuItem* item, const std::optional<std::string>& value) {
  if (item == nullptr) return;
  if (value && !value->empty()) {
    item->setHidden(false);
    item->setTitle(*value);
  } else {
    item->setHidden(true);
  }
}

// The difference of two whole numbers of seconds, as a signed count. A duration beyond what the
// count can hold, or none at all (NaN), is brought to the nearest count instead of overflowing.
std::int64_t wholeSeconds(double seconds) {
  constexpr double kLimit = 9.2e18;
  if (std::isnan(seconds)) return 0;
  if (seconds >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (seconds <= -kLimit) return std::numeric_limits<std::int64_t>::min();
  return std::int64_t(seconds);
}

// A stored width that would leave an empty strip is read as the smallest that shows something; a
// width of 0 or less is no cap, and shows everything.
double readableStoredWidth(double stored) {
  if (!(stored > 0 && stored < kSmallestStoredWidth)) return stored;
  std::fprintf(stderr, "lyrabar: the stored maxWidth %g is too narrow to show anything; using %g\n",
               stored, kSmallestStoredWidth);
  return kSmallestStoredWidth;
}

platform::MenuItemState checkMark(bool on) {
  return on ? platform::MenuItemState::On : platform::MenuItemState::Off;
}

}  // namespace

LyrabarAppDelegate::LyrabarAppDelegate(platform::Platform& platform) : mPlatform(platform) {}

LyrabarAppDelegate::~LyrabarAppDelegate() {
  mPlatform.distributedCenter.removeObserver(this);
  mPlatform.workspaceCenter.removeObserver(this);
  for (const char* key : kViewOptionKeys) mPlatform.userDefaults.removeObserver(this, key);
  if (mMenuUpdateTimer) mMenuUpdateTimer->invalidate();
  mMenuUpdateTimer.reset();
  mStatusItem.reset();
  mStatusView.reset();
}

void LyrabarAppDelegate::connect(const Outlets& outlets) {
  mMenu = outlets.menu;
  mNameMenuItem = outlets.nameMenuItem;
  mArtistMenuItem = outlets.artistMenuItem;
  mAlbumMenuItem = outlets.albumMenuItem;
  mStreamTitleMenuItem = outlets.streamTitleMenuItem;
  mTimeMenuItem = outlets.timeMenuItem;
  mVersionMenuItem = outlets.versionMenuItem;
  mLaunchAtLoginController = outlets.launchAtLoginController;
}

void LyrabarAppDelegate::applicationDidFinishLaunching() {
  platform::UserDefaults& defaults = mPlatform.userDefaults;
  if (defaults.boolForKey("shownLaunchAtLoginPrompt")) return;

  const platform::Bundle& bundle = mPlatform.mainBundle;
  platform::Alert alert;
  alert.messageText = bundle.localizedString("Start Lyrabar when you log in?", "", "");
  alert.defaultButton = bundle.localizedString("Yes", "", "");
  alert.alternateButton = bundle.localizedString("No", "", "");
  alert.informativeText = bundle.localizedString(
      // TRANSLATORS: name the sub-menu as "Options" is translated.
      "Would you like Lyrabar to start automatically when you log in? This setting can also be "
      "changed from the Options sub-menu.",
      "", "");

  const int answer = mPlatform.alerts.runModal(alert);

  defaults.setBool(true, "shownLaunchAtLoginPrompt");
  if (mLaunchAtLoginController) {
    mLaunchAtLoginController->setLaunchAtLogin(answer == platform::Alert::kDefaultReturn);
  }
}

void LyrabarAppDelegate::awakeFromNib() {
  platform::UserDefaults& defaults = mPlatform.userDefaults;

  defaults.registerDefaults(platform::Dictionary{{"viewStyle", platform::Value(0)},
                                                 {"maxWidth", platform::Value(500.0)},
                                                 {"showArtist", platform::Value(true)},
                                                 {"showAlbum", platform::Value(false)},
                                                 {"scroll", platform::Value(true)},
                                                 {"scrollWhilePaused", platform::Value(true)}});

  if (mVersionMenuItem) {
    // TRANSLATORS: the menu's version line; %@ is the version number.
    // xgettext: no-c-format
    const std::string format = mPlatform.mainBundle.localizedString("Lyrabar %@", "", "");
    const std::optional<std::string> version =
        mPlatform.mainBundle.infoDictionary().text("CFBundleShortVersionString");
    std::string title = platform::StringFormat::format(format, {version.value_or("")});
    // Without a version the line names the program alone.
    if (!version) title = title.substr(0, title.find_last_not_of(' ') + 1);
    mVersionMenuItem->setTitle(std::move(title));
  }

  mStatusItem =
      mPlatform.systemStatusBar.statusItemWithLength(platform::StatusItem::kVariableLength);

  mStatusItem->setMenu(mMenu);
  if (mMenu) mMenu->setDelegate(this);

  mStatusView = std::make_shared<LyrabarStatusView>(mPlatform.runLoop);
  mStatusView->setStatusItem(mStatusItem);
  mStatusView->setAppearanceObserver([this] {
    describeStatusItem();
    if (mViewUpdateHandler) mViewUpdateHandler();
  });
  mStatusItem->setToolTip([this] { return statusItemToolTip(); });

  applyStoredViewOptions();

  const TrackInfo trackInfo = fetchTrackInfo();
  updateMenuItemsWithTrackInfo(trackInfo);
  mStatusView->updateTrackInfo(trackInfo);

  mStatusItem->setView(mStatusView);

  mPlatform.distributedCenter.addObserver(
      this, kPlayerInfoNotification,
      [this](const platform::Notification& notification) { trackInfoDidChange(&notification); });
  mPlatform.workspaceCenter.addObserver(
      this, kDidTerminateNotification,
      [this](const platform::Notification& notification) { anotherAppDidTerminate(notification); });
  // Another instance or an editor may change them in the settings file while the strip shows.
  for (const char* key : kViewOptionKeys) {
    defaults.addObserver(this, key,
                         [this](const std::string&, platform::KeyValueObservable::Phase phase) {
                           if (phase == platform::KeyValueObservable::Phase::DidChange) {
                             applyStoredViewOptions();
                           }
                         });
  }
}

void LyrabarAppDelegate::applyStoredViewOptions() {
  if (!mStatusView) return;
  const platform::UserDefaults& defaults = mPlatform.userDefaults;
  mStatusView->setViewStyle(std::int32_t(defaults.integerForKey("viewStyle")));
  mStatusView->setMaxWidth(readableStoredWidth(defaults.doubleForKey("maxWidth")));
  mStatusView->setShowArtist(defaults.boolForKey("showArtist"));
  mStatusView->setShowAlbum(defaults.boolForKey("showAlbum"));
  mStatusView->setShouldScroll(defaults.boolForKey("scroll"));
  mStatusView->setScrollWhilePaused(defaults.boolForKey("scrollWhilePaused"));
}

TrackInfo LyrabarAppDelegate::fetchTrackInfo() {
  std::shared_ptr<platform::PlayerApplication> player =
      mPlatform.applications.applicationWithBundleIdentifier(kPlayerBundleIdentifier);
  if (!player) return TrackInfo();
  if (!player->isRunning()) return TrackInfo();

  const std::string state = playerStateText(player->playerState());

  // Requests to an absent track go nowhere and answer absent, as to nobody.
  const std::shared_ptr<platform::PlayerTrack> track = player->currentTrack();
  const std::optional<std::string> artist = track ? track->artist() : std::nullopt;
  const std::optional<std::string> name = track ? track->name() : std::nullopt;
  const std::optional<std::string> album = track ? track->album() : std::nullopt;
  const std::optional<std::string> streamTitle = player->currentStreamTitle();

  platform::Dictionary record;
  record.set("Player State", state);

  if (artist) record.set("Artist", *artist);
  if (name) record.set("Name", *name);
  if (album) record.set("Album", *album);
  if (streamTitle) record.set("Stream Title", *streamTitle);

  record.set("Player Position", platform::Value(player->playerPosition()));
  record.set("Duration", platform::Value(track ? track->duration() : 0.0));

  return TrackInfo(std::move(record));
}

void LyrabarAppDelegate::trackInfoDidChange(const platform::Notification* notification) {
  const TrackInfo trackInfo =
      notification != nullptr ? TrackInfo(notification->userInfo) : TrackInfo();
  updateMenuItemsWithTrackInfo(trackInfo);
  mStatusView->updateTrackInfo(trackInfo);
  if (mMenuIsOpen) updateMenuTrackTime();
}

void LyrabarAppDelegate::anotherAppDidTerminate(const platform::Notification& notification) {
  const std::optional<std::string> bundleIdentifier =
      notification.userInfo ? notification.userInfo->text("NSApplicationBundleIdentifier")
                            : std::nullopt;
  if (bundleIdentifier == kPlayerBundleIdentifier) trackInfoDidChange(nullptr);
}

void LyrabarAppDelegate::updateMenuItemsWithTrackInfo(const TrackInfo& trackInfo) {
  const std::optional<std::string> name = trackInfo.text("Name");
  const std::optional<std::string> artist = trackInfo.text("Artist");
  const std::optional<std::string> album = trackInfo.text("Album");
  const std::optional<std::string> streamTitle = trackInfo.text("Stream Title");

  updateTrackLine(mNameMenuItem.get(), name);
  updateTrackLine(mArtistMenuItem.get(), artist);
  updateTrackLine(mAlbumMenuItem.get(), album);
  updateTrackLine(mStreamTitleMenuItem.get(), streamTitle);
}

std::optional<std::string> LyrabarAppDelegate::timeStringFromTrackInfo(
    const TrackInfo& trackInfo, const platform::Bundle& bundle) {
  const std::optional<std::string> state = trackInfo.text("Player State");
  // TRANSLATORS: the time line while the player is stopped or not running.
  if (!state || *state == "Stopped") return bundle.localizedString("Not Playing", "", "");

  const std::int64_t position = trackInfo.integer("Player Position").value_or(0);
  const double duration = trackInfo.real("Duration").value_or(0.0);

  const std::string elapsed = LBDurationFormatter::hoursMinutesSecondsFromSeconds(position);
  if (duration == 0.0) return elapsed;

  // Halves away from zero; past the end the remaining time goes negative, unclamped.
  const std::int64_t remaining = wholeSeconds(std::round(duration) - double(position));
  const std::string remainingText = LBDurationFormatter::hoursMinutesSecondsFromSeconds(remaining);
  return platform::StringFormat::format("%@ (-%@)", {elapsed, remainingText});
}

void LyrabarAppDelegate::describeStatusItem() {
  if (mStatusItem && mStatusView) {
    mStatusItem->setAccessibilityDescription(
        ItemDescription::spoken(*mStatusView, mPlatform.mainBundle));
  }
}

std::string LyrabarAppDelegate::statusItemToolTip() {
  // The menu shows all of it, and a tip would cover the menu.
  if (mMenuIsOpen) return {};
  const TrackInfo trackInfo = fetchTrackInfo();
  return ItemDescription::toolTip(trackInfo,
                                  timeStringFromTrackInfo(trackInfo, mPlatform.mainBundle));
}

void LyrabarAppDelegate::updateMenuTrackTime() {
  const TrackInfo trackInfo = fetchTrackInfo();
  const std::optional<std::string> time = timeStringFromTrackInfo(trackInfo, mPlatform.mainBundle);
  if (time && mTimeMenuItem) mTimeMenuItem->setTitle(*time);
}

void LyrabarAppDelegate::menuUpdateTimerFired(platform::Timer&) {
  updateMenuTrackTime();
}

void LyrabarAppDelegate::menuWillOpen(platform::Menu& menu) {
  if (&menu != mMenu.get()) return;
  if (!mMenuUpdateTimer) {
    // Common modes: it must keep firing while the menu is tracked, when the scroll stands still.
    mMenuUpdateTimer = mPlatform.runLoop.addTimer(
        mPlatform.runLoop.now(), kMenuUpdateInterval, true, platform::TimerMode::Common,
        [this](platform::Timer& timer) { menuUpdateTimerFired(timer); });
  }
  mStatusView->setHighlighted(true);
  mMenuIsOpen = true;
}

void LyrabarAppDelegate::menuDidClose(platform::Menu& menu) {
  if (&menu != mMenu.get()) return;
  if (mMenuUpdateTimer) mMenuUpdateTimer->invalidate();
  mMenuUpdateTimer.reset();
  mStatusView->setHighlighted(false);
  mMenuIsOpen = false;
}

bool LyrabarAppDelegate::validateMenuItem(platform::MenuItem& item) {
  const std::string& action = item.action();
  const LyrabarStatusView& view = *mStatusView;
  const bool twoLine = view.viewStyle() == ViewStyleTwoLine;

  if (action == "trackElapsedTime:") {
    updateMenuTrackTime();
    return false;
  }
  if (action == "toggleShowArtist:") {
    item.setState(checkMark(view.showArtist()));
  } else if (action == "toggleShowAlbum:") {
    item.setState(checkMark(view.showAlbum()));
  } else if (action == "toggleTwoLineDisplay:") {
    item.setState(checkMark(twoLine));
  } else if (action == "toggleScrollLongText:") {
    item.setState(checkMark(view.shouldScroll()));
  } else if (action == "toggleScrollWhilePaused:") {
    item.setState(checkMark(view.scrollsWhilePaused()));
    // It says how text scrolls, so it has nothing to say while none does.
    return view.shouldScroll();
  } else if (action == "setLargeViewWidth:") {
    item.setState(checkMark(view.maxWidth() == kLargeViewWidth));
  } else if (action == "setMediumViewWidth:") {
    item.setState(checkMark(view.maxWidth() == kMediumViewWidth));
  } else if (action == "setSmallViewWidth:") {
    item.setState(checkMark(view.maxWidth() == kSmallViewWidth));
  } else if (action == "setTitleOnly:") {
    item.setState(checkMark(!view.showArtist() && !view.showAlbum() && !twoLine));
  } else if (action == "setTitleAndArtist:") {
    item.setState(checkMark(view.showArtist() && !view.showAlbum() && !twoLine));
  } else if (action == "setTitleArtistAlbum:") {
    item.setState(checkMark(view.showArtist() && view.showAlbum() && !twoLine));
  } else if (action == "setTitleAndArtistStacked:") {
    item.setState(checkMark(view.showArtist() && !view.showAlbum() && twoLine));
  } else if (action == "setTitleArtistAlbumStacked:") {
    item.setState(checkMark(view.showArtist() && view.showAlbum() && twoLine));
  } else if (action == "toggleLaunchAtLogin:") {
    item.setState(checkMark(mLaunchAtLoginController && mLaunchAtLoginController->launchAtLogin()));
  } else if (action == "launchITunes:") {
    // The player is named as it names itself, after what a click does to it; the design's fixed
    // name would be another's.
    const platform::Bundle& bundle = mPlatform.mainBundle;
    const std::shared_ptr<platform::PlayerApplication> player =
        mPlatform.applications.applicationWithBundleIdentifier(kPlayerBundleIdentifier);
    if (player && player->isRunning()) {
      const std::optional<std::string> identity = player->identity();
      // TRANSLATORS: the player item for a running player that gives no name of its own.
      const std::string name = identity && !identity->empty()
                                   ? *identity
                                   : bundle.localizedString("Music Player", "", "");
      // TRANSLATORS: the player item for a running player, which it brings to the front; %@ is
      // the player's name, such as "mpv".
      // xgettext: no-c-format
      const std::string format = bundle.localizedString("Show %@", "", "");
      item.setTitle(platform::StringFormat::format(format, {name}));
      // A player that cannot show its window is not started a second time either.
      return player->canRaise();
    }
    // TRANSLATORS: the player item while no music player runs.
    item.setTitle(bundle.localizedString("Launch Music Player", "", ""));
    return mPlatform.workspace.canLaunchAppWithBundleIdentifier(kPlayerBundleIdentifier);
  }
  return true;
}

void LyrabarAppDelegate::trackElapsedTime(platform::MenuItem*) {}

void LyrabarAppDelegate::toggleShowArtist(platform::MenuItem*) {
  mStatusView->setShowArtist(!mStatusView->showArtist());
  mPlatform.userDefaults.setBool(mStatusView->showArtist(), "showArtist");
}

void LyrabarAppDelegate::toggleShowAlbum(platform::MenuItem*) {
  mStatusView->setShowAlbum(!mStatusView->showAlbum());
  mPlatform.userDefaults.setBool(mStatusView->showAlbum(), "showAlbum");
}

void LyrabarAppDelegate::toggleTwoLineDisplay(platform::MenuItem*) {
  mStatusView->setViewStyle(mStatusView->viewStyle() == ViewStyleTwoLine ? ViewStyleOneLine
                                                                         : ViewStyleTwoLine);
  mPlatform.userDefaults.setInteger(mStatusView->viewStyle(), "viewStyle");
  // The artist comes back on in either direction: a stacked layout without it has no second row.
  if (!mStatusView->showArtist()) toggleShowArtist(nullptr);
}

void LyrabarAppDelegate::writeDisplayPreference() {
  platform::UserDefaults& defaults = mPlatform.userDefaults;
  defaults.setBool(mStatusView->showArtist(), "showArtist");
  defaults.setBool(mStatusView->showAlbum(), "showAlbum");
  defaults.setInteger(mStatusView->viewStyle(), "viewStyle");
}

void LyrabarAppDelegate::setTitleOnly(platform::MenuItem*) {
  mStatusView->setShowArtistShowAlbumViewStyle(false, false, ViewStyleOneLine);
  writeDisplayPreference();
}

void LyrabarAppDelegate::setTitleAndArtist(platform::MenuItem*) {
  mStatusView->setShowArtistShowAlbumViewStyle(true, false, ViewStyleOneLine);
  writeDisplayPreference();
}

void LyrabarAppDelegate::setTitleArtistAlbum(platform::MenuItem*) {
  mStatusView->setShowArtistShowAlbumViewStyle(true, true, ViewStyleOneLine);
  writeDisplayPreference();
}

void LyrabarAppDelegate::setTitleAndArtistStacked(platform::MenuItem*) {
  mStatusView->setShowArtistShowAlbumViewStyle(true, false, ViewStyleTwoLine);
  writeDisplayPreference();
}

void LyrabarAppDelegate::setTitleArtistAlbumStacked(platform::MenuItem*) {
  mStatusView->setShowArtistShowAlbumViewStyle(true, true, ViewStyleTwoLine);
  writeDisplayPreference();
}

void LyrabarAppDelegate::toggleScrollLongText(platform::MenuItem*) {
  mStatusView->setShouldScroll(!mStatusView->shouldScroll());
  mPlatform.userDefaults.setBool(mStatusView->shouldScroll(), "scroll");
}

void LyrabarAppDelegate::toggleScrollWhilePaused(platform::MenuItem*) {
  mStatusView->setScrollWhilePaused(!mStatusView->scrollsWhilePaused());
  mPlatform.userDefaults.setBool(mStatusView->scrollsWhilePaused(), "scrollWhilePaused");
}

void LyrabarAppDelegate::setMaxWidth(double maxWidth) {
  mStatusView->setMaxWidth(maxWidth);
  mPlatform.userDefaults.setDouble(mStatusView->maxWidth(), "maxWidth");
}

void LyrabarAppDelegate::setLargeViewWidth(platform::MenuItem*) {
  setMaxWidth(kLargeViewWidth);
}

void LyrabarAppDelegate::setMediumViewWidth(platform::MenuItem*) {
  setMaxWidth(kMediumViewWidth);
}

void LyrabarAppDelegate::setSmallViewWidth(platform::MenuItem*) {
  setMaxWidth(kSmallViewWidth);
}

void LyrabarAppDelegate::toggleLaunchAtLogin(platform::MenuItem*) {
  if (!mLaunchAtLoginController) return;
  mLaunchAtLoginController->setLaunchAtLogin(!mLaunchAtLoginController->launchAtLogin());
}

void LyrabarAppDelegate::launchITunes(platform::MenuItem*) {
  const std::shared_ptr<platform::PlayerApplication> player =
      mPlatform.applications.applicationWithBundleIdentifier(kPlayerBundleIdentifier);
  const std::shared_ptr<platform::PlayerTrack> track = player ? player->currentTrack() : nullptr;
  if (track) track->reveal();

  mPlatform.workspace.launchAppWithBundleIdentifier(kPlayerBundleIdentifier, 0);
}

void LyrabarAppDelegate::performAction(std::string_view action, platform::MenuItem& sender) {
  using Command = void (LyrabarAppDelegate::*)(platform::MenuItem*);
  static const std::map<std::string_view, Command> kCommands = {
      {"trackElapsedTime:", &LyrabarAppDelegate::trackElapsedTime},
      {"toggleShowArtist:", &LyrabarAppDelegate::toggleShowArtist},
      {"toggleShowAlbum:", &LyrabarAppDelegate::toggleShowAlbum},
      {"toggleTwoLineDisplay:", &LyrabarAppDelegate::toggleTwoLineDisplay},
      {"setTitleOnly:", &LyrabarAppDelegate::setTitleOnly},
      {"setTitleAndArtist:", &LyrabarAppDelegate::setTitleAndArtist},
      {"setTitleArtistAlbum:", &LyrabarAppDelegate::setTitleArtistAlbum},
      {"setTitleAndArtistStacked:", &LyrabarAppDelegate::setTitleAndArtistStacked},
      {"setTitleArtistAlbumStacked:", &LyrabarAppDelegate::setTitleArtistAlbumStacked},
      {"toggleScrollLongText:", &LyrabarAppDelegate::toggleScrollLongText},
      {"toggleScrollWhilePaused:", &LyrabarAppDelegate::toggleScrollWhilePaused},
      {"setLargeViewWidth:", &LyrabarAppDelegate::setLargeViewWidth},
      {"setMediumViewWidth:", &LyrabarAppDelegate::setMediumViewWidth},
      {"setSmallViewWidth:", &LyrabarAppDelegate::setSmallViewWidth},
      {"toggleLaunchAtLogin:", &LyrabarAppDelegate::toggleLaunchAtLogin},
      {"launchITunes:", &LyrabarAppDelegate::launchITunes},
  };
  const auto command = kCommands.find(action);
  if (command != kCommands.end()) (this->*command->second)(&sender);
}
