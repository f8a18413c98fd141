/*
 * Tells the user of a new track once its details have stayed the same for a quiet interval. Player
 * notifications enter through trackInfoDidChange(), which either drops them or stores them as
 * pending and restarts the timer; quietTimerFired() then records the track and delivers the
 * notice. mLastTrack is what decides whether a track is new, and a player that quits clears it.
 */
#include "app/TrackNotifier.h"

#include "platform/foundation/FileURL.h"
#include "platform/services/PlayerNotifications.h"
#include "support/TrackInfo.h"

using platform::PlayerNotifications;

TrackNotifier::TrackNotifier(platform::Platform& platform) : mPlatform(platform) {
  mPlatform.distributedCenter.addObserver(
      this, PlayerNotifications::kPlayerInfo,
      [this](const platform::Notification& notification) { trackInfoDidChange(notification); });
  mPlatform.workspaceCenter.addObserver(
      this, PlayerNotifications::kDidTerminateApplication,
      [this](const platform::Notification& notification) {
        // Other applications end too; only the player's own identifier counts here.
        if (notification.userInfo &&
            notification.userInfo->text(PlayerNotifications::kBundleIdentifierKey) ==
                PlayerNotifications::kBundleIdentifier) {
          playerDidQuit();
        }
      });
}

// The observers and the timer call back through this, so all of them must be gone before the
// object is.
TrackNotifier::~TrackNotifier() {
  mPlatform.distributedCenter.removeObserver(this);
  mPlatform.workspaceCenter.removeObserver(this);
  cancelPending();
}

void TrackNotifier::registerDefaults() {
  mPlatform.userDefaults.registerDefaults(
      platform::Dictionary{{kNotifyKey, platform::Value(false)}});
}

// With a player followed already, the first information received is recorded without a notice,
// since that track is not a new one.
void TrackNotifier::notePlayerAtStart() {
  mAwaitingStartTrack = mPlatform.applications.followedPlayerName().has_value();
}

TrackNotifier::Track TrackNotifier::trackOf(const platform::Dictionary& info) {
  const TrackInfo record(info);
  return Track{record.name(), record.artist(), record.album(), record.streamTitle()};
}

void TrackNotifier::trackInfoDidChange(const platform::Notification& notification) {
  if (!notification.userInfo) {
    playerDidQuit();
    return;
  }
  const platform::Dictionary& info = *notification.userInfo;
  Track track = trackOf(info);
  if (mAwaitingStartTrack) {
    mAwaitingStartTrack = false;
    mLastTrack = std::move(track);
    return;
  }
  // mLastTrack stays as it is here. A track paused during its wait has therefore not been
  // recorded, and starts a fresh wait when it plays again.
  if (info.text(PlayerNotifications::kPlayerStateKey) != "Playing" || track == mLastTrack) {
    // Paused or back to the track told last before the wait was over: nothing new to tell.
    cancelPending();
    return;
  }
  if (!mPlatform.userDefaults.boolForKey(kNotifyKey)) {
    cancelPending();
    // Recorded even with notices off, so that turning them on midway through a track does not
    // announce that track at its next update.
    mLastTrack = std::move(track);
    return;
  }
  // Each change starts the wait again, so only details that have settled are told.
  mPending = info;
  // Without this the earlier timer would still fire and tell the newer details before their own
  // wait was over.
  if (mQuietTimer) mQuietTimer->invalidate();
  // Common modes: a track that starts while the menu is open is told all the same.
  mQuietTimer = mPlatform.runLoop.scheduledTimer(kQuietInterval, false, platform::TimerMode::Common,
                                                 [this](platform::Timer&) { quietTimerFired(); });
}

void TrackNotifier::playerDidQuit() {
  // The player has gone; its first track after a restart is new again, even the same one.
  mLastTrack.reset();
  mAwaitingStartTrack = false;
  cancelPending();
}

void TrackNotifier::cancelPending() {
  if (mQuietTimer) mQuietTimer->invalidate();
  mQuietTimer.reset();
  mPending.reset();
}

void TrackNotifier::quietTimerFired() {
  mQuietTimer.reset();
  if (!mPending) return;
  const platform::Dictionary info = std::move(*mPending);
  // Moving the dictionary out leaves the optional engaged, so it has to be reset to mean that
  // nothing waits.
  mPending.reset();
  mLastTrack = trackOf(info);
  // Turned off during the wait: the track is seen, not told.
  if (mPlatform.userDefaults.boolForKey(kNotifyKey)) tell(info);
}

void TrackNotifier::tell(const platform::Dictionary& info) {
  if (!mPlatform.userNotifications) return;
  const TrackInfo record(info);
  const std::optional<std::string> name = record.name();
  const std::optional<std::string> artist = record.artist();
  const std::optional<std::string> album = record.album();
  const std::optional<std::string> stream = record.streamTitle();
  // As the bar shows it: a stream's own title first, the station's name below.
  const std::optional<std::string> title = stream ? stream : name;
  if (!title || title->empty()) return;

  platform::UserNotification notice;
  notice.title = *title;
  // A stream titled "Song" on station "Radio" by "Ann" gets the title "Song" and the lines "Ann"
  // and "Radio"; an ordinary track gets artist and album. Empty parts are skipped, so no blank
  // line appears.
  for (const std::optional<std::string>& line : {artist, stream ? name : album}) {
    if (!line || line->empty()) continue;
    if (!notice.informativeText.empty()) notice.informativeText += '\n';
    notice.informativeText += *line;
  }
  if (const std::optional<std::string> url = record.artworkURL()) {
    // Artwork whose URL does not convert to a file URL adds no image path, and the notice goes out
    // all the same.
    if (const auto file = platform::FileURL::fileURLWithString(*url)) {
      notice.imagePath = file->path();
    }
  }
  mPlatform.userNotifications->deliverNotification(notice);
}

void TrackNotifier::toggleNotifyOnNewTrack(platform::MenuItem*) {
  platform::UserDefaults& defaults = mPlatform.userDefaults;
  // A wait under way is not cancelled here, because quietTimerFired() reads the setting again.
  defaults.setBool(!defaults.boolForKey(kNotifyKey), kNotifyKey);
}

bool TrackNotifier::validateMenuItem(platform::MenuItem& item) {
  if (item.action() != kToggleCommand) return true;
  item.setState(mPlatform.userDefaults.boolForKey(kNotifyKey) ? platform::MenuItemState::On
                                                              : platform::MenuItemState::Off);
  return true;
}

void TrackNotifier::performAction(std::string_view action, platform::MenuItem& sender) {
  if (action == kToggleCommand) toggleNotifyOnNewTrack(&sender);
}
