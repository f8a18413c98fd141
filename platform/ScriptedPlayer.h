#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ApplicationFactory.h"

namespace platform {

// A player for tests: its state is set by hand, and every request sent to it or to its track is
// recorded in order ("isRunning", "playerState", "currentTrack", "artist", ...).
class ScriptedPlayer : public ApplicationFactory {
 public:
  struct Track {
    std::optional<std::string> artist;
    std::optional<std::string> name;
    std::optional<std::string> album;
    double duration = 0;
  };

  // The bundle identifier it answers to; other identifiers find nothing.
  explicit ScriptedPlayer(std::string bundleIdentifier);

  bool installed = true;
  bool running = false;
  std::optional<std::string> identity;
  std::uint32_t state = kPlayerStateStopped;
  std::optional<Track> track;
  std::optional<std::string> streamTitle;
  std::int64_t position = 0;

  std::vector<std::string> requests;
  int applicationsMade = 0;

  std::shared_ptr<PlayerApplication> applicationWithBundleIdentifier(
      const std::string& bundleIdentifier) override;

 private:
  std::string mBundleIdentifier;
};

}  // namespace platform
