#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/Platform.h"
#include "platform/foundation/Notification.h"
#include "platform/interface/MenuItem.h"
#include "platform/interface/MenuTarget.h"

// The Options menu's "Notify on New Track": when on, each track that starts playing is told to
// the desktop once, with its title, artist and album and its cover when that is a local file.
// A pause, the same track again or a stream repeating its title tells nothing. The choice is
// kept under "notifyOnNewTrack", off unless the user turns it on.
class TrackNotifier : public platform::MenuTarget {
 public:
  static constexpr const char* kNotifyKey = "notifyOnNewTrack";

  explicit TrackNotifier(platform::Platform& platform);
  ~TrackNotifier() override;
  TrackNotifier(const TrackNotifier&) = delete;
  TrackNotifier& operator=(const TrackNotifier&) = delete;

  void registerDefaults();
  void trackInfoDidChange(const platform::Notification& notification);
  void toggleNotifyOnNewTrack(platform::MenuItem* sender);

  bool validateMenuItem(platform::MenuItem& item) override;
  void performAction(std::string_view action, platform::MenuItem& sender) override;

 private:
  using Track = std::tuple<std::optional<std::string>, std::optional<std::string>,
                           std::optional<std::string>, std::optional<std::string>>;

  platform::Platform& mPlatform;
  // The last track seen playing, told or not, so that turning the option on mid-track or
  // resuming after a pause does not tell it again.
  std::optional<Track> mLastTrack;
};
