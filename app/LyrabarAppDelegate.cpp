#include "app/LyrabarAppDelegate.h"

#include <utility>

#include "platform/PlayerApplication.h"
#include "platform/StringFormat.h"

namespace {

constexpr const char* kPlayerBundleIdentifier = "com.apple.iTunes";
constexpr const char* kPlayerInfoNotification = "com.apple.iTunes.playerInfo";
constexpr const char* kDidTerminateNotification = "NSWorkspaceDidTerminateApplicationNotification";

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

}  // namespace

LyrabarAppDelegate::LyrabarAppDelegate(platform::Platform& platform) : mPlatform(platform) {}

LyrabarAppDelegate::~LyrabarAppDelegate() {
  mPlatform.distributedCenter.removeObserver(this);
  mPlatform.workspaceCenter.removeObserver(this);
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
}

void LyrabarAppDelegate::awakeFromNib() {
  platform::UserDefaults& defaults = mPlatform.userDefaults;

  defaults.registerDefaults(platform::Dictionary{{"viewStyle", platform::Value(0)},
                                                 {"maxWidth", platform::Value(500.0)},
                                                 {"showArtist", platform::Value(true)},
                                                 {"showAlbum", platform::Value(false)},
                                                 {"scroll", platform::Value(true)}});

  if (mVersionMenuItem) {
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

  mStatusView->setViewStyle(std::int32_t(defaults.integerForKey("viewStyle")));
  mStatusView->setMaxWidth(defaults.doubleForKey("maxWidth"));
  mStatusView->setShowArtist(defaults.boolForKey("showArtist"));
  mStatusView->setShowAlbum(defaults.boolForKey("showAlbum"));
  mStatusView->setShouldScroll(defaults.boolForKey("scroll"));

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

void LyrabarAppDelegate::trackElapsedTime(platform::MenuItem&) {}

void LyrabarAppDelegate::menuWillOpen(platform::Menu&) {}

void LyrabarAppDelegate::menuDidClose(platform::Menu&) {}

bool LyrabarAppDelegate::validateMenuItem(platform::MenuItem&) {
  return true;
}

void LyrabarAppDelegate::performAction(std::string_view action, platform::MenuItem& sender) {
  if (action == "trackElapsedTime:") trackElapsedTime(sender);
}
