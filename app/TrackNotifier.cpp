/*
 * Listens for the player's change notices and delivers a user notification when the playing track
 * differs from the last one seen. The observer's callback holds a bare pointer to this object, so
 * the destructor has to remove it. The last track is remembered whether or not notices are
 * switched on; the menu command flips the preference that decides.
 */
#include "app/TrackNotifier.h"

#include "platform/foundation/FileURL.h"

namespace {

constexpr const char* kPlayerInfoNotification = "com.apple.iTunes.playerInfo";

}  // namespace

TrackNotifier::TrackNotifier(platform::Platform& platform) : mPlatform(platform) {
  mPlatform.distributedCenter.addObserver(
      this, kPlayerInfoNotification,
      [this](const platform::Notification& notification) { trackInfoDidChange(notification); });
}

TrackNotifier::~TrackNotifier() {
  mPlatform.distributedCenter.removeObserver(this);
}

void TrackNotifier::registerDefaults() {
  // A registered default counts only while no value has been set, so notices start switched off.
  mPlatform.userDefaults.registerDefaults(
      platform::Dictionary{{kNotifyKey, platform::Value(false)}});
}

void TrackNotifier::trackInfoDidChange(const platform::Notification& notification) {
  if (!notification.userInfo) {
    // The player has gone; its first track after a restart is new again.
    mLastTrack.reset();
    return;
  }
  const platform::Dictionary& info = *notification.userInfo;
  // Other states leave mLastTrack alone, so pausing and resuming a track does not announce it
  // twice.
  if (info.text("Player State") != "Playing") return;

  const std::optional<std::string> name = info.text("Name");
  const std::optional<std::string> artist = info.text("Artist");
  const std::optional<std::string> album = info.text("Album");
  const std::optional<std::string> stream = info.text("Stream Title");
  // All four texts are compared, so a station that keeps its name but changes its stream title
  // counts as a new track.
  Track track{name, artist, album, stream};
  if (track == mLastTrack) return;
  // Remembered before the preference is read, so switching notices on in mid-track does not
  // announce the track already playing.
  mLastTrack = std::move(track);

  if (!mPlatform.userDefaults.boolForKey(kNotifyKey) || !mPlatform.userNotifications) return;
  // As the bar shows it: a stream's own title first, the station's name below.
  const std::optional<std::string> title = stream ? stream : name;
  if (!title || title->empty()) return;

  platform::UserNotification notice;
  notice.title = *title;
  // Gives the artist, then the album, or the station's name for a stream; a missing or empty one
  // leaves no blank line.
  for (const std::optional<std::string>& line : {artist, stream ? name : album}) {
    if (!line || line->empty()) continue;
    if (!notice.informativeText.empty()) notice.informativeText += '\n';
    notice.informativeText += *line;
  }
  // The image is optional: a URL that yields no file URL still lets the notice go out without one.
  if (const std::optional<std::string> url = info.text("Artwork URL")) {
    if (const auto file = platform::FileURL::fileURLWithString(*url)) {
      notice.imagePath = file->path();
    }
  }
  mPlatform.userNotifications->deliverNotification(notice);
}

void TrackNotifier::toggleNotifyOnNewTrack(platform::MenuItem*) {
  platform::UserDefaults& defaults = mPlatform.userDefaults;
  defaults.setBool(!defaults.boolForKey(kNotifyKey), kNotifyKey);
}

bool TrackNotifier::validateMenuItem(platform::MenuItem& item) {
  if (item.action() != "toggleNotifyOnNewTrack:") return true;
  item.setState(mPlatform.userDefaults.boolForKey(kNotifyKey) ? platform::MenuItemState::On
                                                              : platform::MenuItemState::Off);
  return true;
}

void TrackNotifier::performAction(std::string_view action, platform::MenuItem& sender) {
  if (action == "toggleNotifyOnNewTrack:") toggleNotifyOnNewTrack(&sender);
}
