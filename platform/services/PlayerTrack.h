#pragma once

#include <optional>
#include <string>

namespace platform {

// The player's current track, as its scripting interface shows it.
class PlayerTrack {
 public:
  virtual ~PlayerTrack() = default;
  virtual std::optional<std::string> artist() = 0;
  virtual std::optional<std::string> name() = 0;
  virtual std::optional<std::string> album() = 0;
  // Length in seconds; 0 when unknown.
  virtual double duration() = 0;
  // Asks the player to show the track in its window.
  virtual void reveal() = 0;
  // Where the player keeps the track's cover, as it gives it (a URL); absent when it gives none.
  virtual std::optional<std::string> artworkURL() { return std::nullopt; }
};

}  // namespace platform
