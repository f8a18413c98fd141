/*
 * Runs the status item: it creates the item and its view, feeds both the view and the menu's track
 * lines, and answers the menu's validation and actions. Track data arrives by two paths, a notice
 * from the player or a query through fetchTrackInfo(), and both end in a TrackInfo. The notice
 * drives the strip and the track lines; the query serves startup, the tool tip and the time line.
 * connect() has to come before awakeFromNib(), which hands the menu to the status item and creates
 * the view that later callbacks use. mMenuIsOpen and the timer follow the menu's opening and
 * closing.
 */
#include "app/LyrabarAppDelegate.h"

#include <utility>

#include "app/ItemDescription.h"
#include "app/TrackTimeLine.h"
#include "platform/foundation/StringFormat.h"
#include "platform/interface/AlertPanel.h"
#include "platform/services/PlayerApplication.h"
#include "platform/services/PlayerNotifications.h"

namespace {

using platform::PlayerNotifications;

constexpr const char* kPlayerBundleIdentifier = PlayerNotifications::kBundleIdentifier;
// In seconds; the time line advances at this pace while the menu is open.
constexpr double kMenuUpdateInterval = 1.0;

std::string playerStateText(std::uint32_t code) {
  if (code == platform::kPlayerStateStopped) return "Stopped";
  if (code == platform::kPlayerStatePaused) return "Paused";
  // Any other code gives empty text, so the record still has a state entry, one that names neither
  // stopped nor paused.
  return "";
}

void updateTrackLine(platform::MenuItem* item, const std::optional<std::string>& value) {
  if (item == nullptr) return;
  if (value && !value->empty()) {
    item->setHidden(false);
    item->setTitle(*value);
  } else {
    // The old title stays on the hidden line; it is replaced before the line is shown again.
    item->setHidden(true);
  }
}

platform::MenuItemState checkMark(bool on) {
  return on ? platform::MenuItemState::On : platform::MenuItemState::Off;
}

}  // namespace

LyrabarAppDelegate::LyrabarAppDelegate(platform::Platform& platform)
    : mPlatform(platform), mDisplayOptions(platform.userDefaults), mPlayerLaunchLine(platform) {}

LyrabarAppDelegate::~LyrabarAppDelegate() {
  mPlatform.distributedCenter.removeObserver(this);
  mPlatform.workspaceCenter.removeObserver(this);
  // The timer's callback holds this, so it must not fire once the delegate is gone.
  if (mMenuUpdateTimer) mMenuUpdateTimer->invalidate();
  mMenuUpdateTimer.reset();
  mStatusItem.reset();
  // The options share ownership of the view. Taking it from them first lets the reset below drop
  // the delegate's last hold on it, and a settings notice that comes after this finds no view to
  // change.
  mDisplayOptions.setView(nullptr);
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
  // The question is asked once: after any answer the flag is set and later launches return here.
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

  // Written only after the dialog returns, so a run that ends while the question is still open
  // asks again next time.
  defaults.setBool(true, "shownLaunchAtLoginPrompt");
  if (mLaunchAtLoginController) {
    // Every answer but the default button turns the login start off, so it is written explicitly
    // for "No" as well.
    mLaunchAtLoginController->setLaunchAtLogin(answer == platform::Alert::kDefaultReturn);
  }
}

void LyrabarAppDelegate::awakeFromNib() {
  // Comes first, because the stored options are read onto the view further down.
  mDisplayOptions.registerDefaults();

  if (mVersionMenuItem) {
    // TRANSLATORS: the menu's version line; %@ is the version number.
    // xgettext: no-c-format
    const std::string format = mPlatform.mainBundle.localizedString("Lyrabar %@", "", "");
    const std::optional<std::string> version =
        mPlatform.mainBundle.infoDictionary().text("CFBundleShortVersionString");
    // A missing version leaves the format's space behind: "Lyrabar " has its last other character
    // at index 6, so the first 7 are kept and the title is "Lyrabar". Text of spaces alone would
    // become empty, as npos + 1 wraps to 0.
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
  // Set before the options and the track reach the view, so the changes they make are described to
  // screen readers too.
  mStatusView->setAppearanceObserver([this] {
    describeStatusItem();
    if (mViewUpdateHandler) mViewUpdateHandler();
  });
  mStatusItem->setToolTip([this] { return statusItemToolTip(); });

  // The options need the view before they can be applied; without one the next call returns at
  // once.
  mDisplayOptions.setView(mStatusView);
  mDisplayOptions.applyStoredViewOptions();

  // A notice reports changes only, so a track already playing at startup has to be asked for.
  const TrackInfo trackInfo = fetchTrackInfo();
  updateMenuItemsWithTrackInfo(trackInfo);
  mStatusView->updateTrackInfo(trackInfo);

  mStatusItem->setView(mStatusView);

  mPlatform.distributedCenter.addObserver(
      this, PlayerNotifications::kPlayerInfo,
      [this](const platform::Notification& notification) { trackInfoDidChange(&notification); });
  mPlatform.workspaceCenter.addObserver(
      this, PlayerNotifications::kDidTerminateApplication,
      [this](const platform::Notification& notification) { anotherAppDidTerminate(notification); });
  // Observed after the first application. From here on a change to any option, whoever makes it,
  // reloads all of them onto the view.
  mDisplayOptions.observe([this] { mDisplayOptions.applyStoredViewOptions(); });
}

TrackInfo LyrabarAppDelegate::fetchTrackInfo() {
  std::shared_ptr<platform::PlayerApplication> player =
      mPlatform.applications.applicationWithBundleIdentifier(kPlayerBundleIdentifier);
  // An absent or idle player gives an empty record, and nothing further is asked of it.
  if (!player) return TrackInfo();
  if (!player->isRunning()) return TrackInfo();

  const std::string state = playerStateText(player->playerState());

  // Requests to an absent track go nowhere and answer absent, as to nobody.
  const std::shared_ptr<platform::PlayerTrack> track = player->currentTrack();
  const std::optional<std::string> artist = track ? track->artist() : std::nullopt;
  const std::optional<std::string> name = track ? track->name() : std::nullopt;
  const std::optional<std::string> album = track ? track->album() : std::nullopt;
  const std::optional<std::string> streamTitle = player->currentStreamTitle();

  // Built with the same keys that the player's notice uses, so TrackInfo reads a queried track and
  // a notified one alike. Absent texts are left out, not stored as empty ones.
  platform::Dictionary record;
  record.set(PlayerNotifications::kPlayerStateKey, state);

  if (artist) record.set(PlayerNotifications::kArtistKey, *artist);
  if (name) record.set(PlayerNotifications::kNameKey, *name);
  if (album) record.set(PlayerNotifications::kAlbumKey, *album);
  if (streamTitle) record.set(PlayerNotifications::kStreamTitleKey, *streamTitle);

  record.set(PlayerNotifications::kPlayerPositionKey, platform::Value(player->playerPosition()));
  // Position and duration are always present; with no current track the duration is 0.
  record.set(PlayerNotifications::kDurationKey, platform::Value(track ? track->duration() : 0.0));

  return TrackInfo(std::move(record));
}

void LyrabarAppDelegate::trackInfoDidChange(const platform::Notification* notification) {
  // Null stands for no track at all: the track lines hide and the view receives an empty record.
  // anotherAppDidTerminate() uses this when the player quits.
  const TrackInfo trackInfo =
      notification != nullptr ? TrackInfo(notification->userInfo) : TrackInfo();
  updateMenuItemsWithTrackInfo(trackInfo);
  mStatusView->updateTrackInfo(trackInfo);
  // Spares an open menu the wait of up to a second for the timer's next firing.
  if (mMenuIsOpen) updateMenuTrackTime();
}

void LyrabarAppDelegate::anotherAppDidTerminate(const platform::Notification& notification) {
  const std::optional<std::string> bundleIdentifier =
      notification.userInfo ? notification.userInfo->text(PlayerNotifications::kBundleIdentifierKey)
                            : std::nullopt;
  // Notices come for other applications as well. An absent identifier never equals the player's,
  // so a notice without one is ignored.
  if (bundleIdentifier == kPlayerBundleIdentifier) trackInfoDidChange(nullptr);
}

void LyrabarAppDelegate::updateMenuItemsWithTrackInfo(const TrackInfo& trackInfo) {
  updateTrackLine(mNameMenuItem.get(), trackInfo.name());
  updateTrackLine(mArtistMenuItem.get(), trackInfo.artist());
  updateTrackLine(mAlbumMenuItem.get(), trackInfo.album());
  updateTrackLine(mStreamTitleMenuItem.get(), trackInfo.streamTitle());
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
  // Asked afresh on each call, since the position moves on without any notice. With the player not
  // running, the record is empty.
  const TrackInfo trackInfo = fetchTrackInfo();
  return ItemDescription::toolTip(
      trackInfo, TrackTimeLine::timeStringFromTrackInfo(trackInfo, mPlatform.mainBundle));
}

void LyrabarAppDelegate::updateMenuTrackTime() {
  const TrackInfo trackInfo = fetchTrackInfo();
  const std::optional<std::string> time =
      TrackTimeLine::timeStringFromTrackInfo(trackInfo, mPlatform.mainBundle);
  // When no time can be given, the line keeps its previous title.
  if (time && mTimeMenuItem) mTimeMenuItem->setTitle(*time);
}

void LyrabarAppDelegate::menuUpdateTimerFired(platform::Timer&) {
  updateMenuTrackTime();
}

void LyrabarAppDelegate::menuWillOpen(platform::Menu& menu) {
  // Other menus that report here, such as a sub-menu, must not start the timer or change the
  // highlight.
  if (&menu != mMenu.get()) return;
  // A repeated opening keeps the running timer. The first firing is due at once, so the time line
  // does not wait out the first interval.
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
  // Emptied as well as invalidated, because menuWillOpen() creates a timer only when there is
  // none.
  mMenuUpdateTimer.reset();
  mStatusView->setHighlighted(false);
  mMenuIsOpen = false;
}

bool LyrabarAppDelegate::validateMenuItem(platform::MenuItem& item) {
  const std::string& action = item.action();
  // Validation doubles as the refresh of the time line, and false keeps that line from being
  // chosen: it only informs.
  if (action == kTrackElapsedTimeCommand) {
    updateMenuTrackTime();
    return false;
  }
  if (action == kToggleLaunchAtLoginCommand) {
    item.setState(checkMark(mLaunchAtLoginController && mLaunchAtLoginController->launchAtLogin()));
  } else if (action == kLaunchPlayerCommand) {
    return mPlayerLaunchLine.validate(item);
  }
  // Actions not named above stay enabled, and their marks are left alone.
  return true;
}

// The time line needs an action for validateMenuItem() to recognise it by; choosing it does
// nothing.
void LyrabarAppDelegate::trackElapsedTime(platform::MenuItem*) {}

void LyrabarAppDelegate::toggleLaunchAtLogin(platform::MenuItem*) {
  if (!mLaunchAtLoginController) return;
  // Inverts the state read at this moment, so a change made elsewhere since the menu was validated
  // is taken into account.
  mLaunchAtLoginController->setLaunchAtLogin(!mLaunchAtLoginController->launchAtLogin());
}

void LyrabarAppDelegate::launchITunes(platform::MenuItem*) {
  const std::shared_ptr<platform::PlayerApplication> player =
      mPlatform.applications.applicationWithBundleIdentifier(kPlayerBundleIdentifier);
  const std::shared_ptr<platform::PlayerTrack> track = player ? player->currentTrack() : nullptr;
  // Reveals the track first where there is one; the launch request below goes out in either case.
  if (track) track->reveal();

  mPlatform.workspace.launchAppWithBundleIdentifier(kPlayerBundleIdentifier, 0);
}

// An action that matches none of these is ignored.
void LyrabarAppDelegate::performAction(std::string_view action, platform::MenuItem& sender) {
  if (action == kTrackElapsedTimeCommand) trackElapsedTime(&sender);
  if (action == kToggleLaunchAtLoginCommand) toggleLaunchAtLogin(&sender);
  if (action == kLaunchPlayerCommand) launchITunes(&sender);
}
