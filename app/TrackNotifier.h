#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/Platform.h"
#include "platform/foundation/Dictionary.h"
#include "platform/foundation/Notification.h"
#include "platform/foundation/Timer.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/MenuTarget.h"

// The Options menu's "Notify on New Track": when on, each track that starts playing is told to
// the desktop once, with its title, artist and album and its cover when that is a local file.
// A pause, the same track again, a stream repeating its title or the track already there when
// the program starts tells nothing; a track is told once its details have been still for a
// moment, as players give a file name first and the title a little later. The choice is kept
// under "notifyOnNewTrack", off unless the user turns it on.
class TrackNotifier : public platform::MenuTarget {
 public:
  static constexpr const char* kNotifyKey = "notifyOnNewTrack";
  static constexpr const char* kToggleCommand = "toggleNotifyOnNewTrack:";
  // How long a track's details must stay the same before it is told.
  static constexpr double kQuietInterval = 0.3;

  explicit TrackNotifier(platform::Platform& platform);
  ~TrackNotifier() override;
  TrackNotifier(const TrackNotifier&) = delete;
  TrackNotifier& operator=(const TrackNotifier&) = delete;

  void registerDefaults();
  // Once, before the player is first heard from: the track of a player followed now is not new.
  void notePlayerAtStart();
  void trackInfoDidChange(const platform::Notification& notification);
  void toggleNotifyOnNewTrack(platform::MenuItem* sender);

  bool validateMenuItem(platform::MenuItem& item) override;
  void performAction(std::string_view action, platform::MenuItem& sender) override;

 private:
  using Track = std::tuple<std::optional<std::string>, std::optional<std::string>,
                           std::optional<std::string>, std::optional<std::string>>;

  static Track trackOf(const platform::Dictionary& info);
  void playerDidQuit();
  void cancelPending();
  void quietTimerFired();
  void tell(const platform::Dictionary& info);

  platform::Platform& mPlatform;
  // The last track seen playing, told or not, so that turning the option on mid-track or
  // resuming after a pause does not tell it again.
  std::optional<Track> mLastTrack;
  // The player ran at start and has not yet said what it plays: that is no new track.
  bool mAwaitingStartTrack = false;
  // A new track waiting for its details to settle, and the timer that tells it.
  std::optional<platform::Dictionary> mPending;
  std::shared_ptr<platform::Timer> mQuietTimer;
};
