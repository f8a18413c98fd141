#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/ApplicationFactory.h"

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
    std::optional<std::string> artworkURL;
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
  // What the player announced of itself; a command is recorded in requests and changes nothing,
  // but for the volume, which the player takes as it answers.
  std::uint32_t announcedState = kPlayerStateStopped;
  bool canPlay = false, canPause = false, canGoPrevious = false, canGoNext = false;
  bool canControl = false, canSeek = false;
  std::optional<double> volume;
  // The answers to the waited-for commands, in order, while answersAtOnce is false; each is
  // run by the test to answer.
  bool answersAtOnce = true;
  std::vector<std::function<void()>> unanswered;
  bool canRaise = true;

  // The players there are to choose from, and the choice.
  std::vector<PlayerChoice> players;
  // Seen this session besides those running now; and the names last asked to be ignored.
  std::vector<PlayerChoice> seenBefore;
  std::vector<std::string> ignored;
  std::optional<std::string> followed;
  std::optional<std::string> chosen;
  std::optional<std::string> fixed;
  bool unreachable = false;

  std::vector<std::string> requests;
  int applicationsMade = 0;

  std::shared_ptr<PlayerApplication> applicationWithBundleIdentifier(
      const std::string& bundleIdentifier) override;
  std::vector<PlayerChoice> availablePlayers() const override { return players; }
  std::optional<std::string> followedPlayerName() const override { return followed; }
  void setChosenPlayer(const std::optional<std::string>& name) override { chosen = name; }
  std::optional<std::string> chosenPlayer() const override { return chosen; }
  std::optional<std::string> fixedPlayer() const override { return fixed; }
  void setIgnoredPlayers(const std::vector<std::string>& names) override { ignored = names; }
  std::vector<PlayerChoice> playersSeen() const override;

  bool playersUnreachable() const override { return unreachable; }

 private:
  std::string mBundleIdentifier;
};

}  // namespace platform
