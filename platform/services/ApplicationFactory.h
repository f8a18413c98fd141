#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/PlayerApplication.h"

namespace platform {

// Makes scripting objects for applications named by bundle identifier.
class ApplicationFactory {
 public:
  virtual ~ApplicationFactory() = default;
  // A new object for the application, or null when it cannot be found.
  virtual std::shared_ptr<PlayerApplication> applicationWithBundleIdentifier(
      const std::string& bundleIdentifier) = 0;

  // The players there are to follow, each by a name that stays the same across restarts of the
  // player and of the program, and by the name the player gives itself.
  struct PlayerChoice {
    std::string name;
    std::string identity;
  };
  virtual std::vector<PlayerChoice> availablePlayers() const { return {}; }
  // The name of the player followed now; absent when none is.
  virtual std::optional<std::string> followedPlayerName() const { return std::nullopt; }
  // Follows only the named player from now on, or the automatic choice when absent. A choice
  // fixed from outside the program wins over it.
  virtual void setChosenPlayer(const std::optional<std::string>& name) { (void)name; }
  virtual std::optional<std::string> chosenPlayer() const { return std::nullopt; }
  // The player named where the program was started, which no choice here changes.
  virtual std::optional<std::string> fixedPlayer() const { return std::nullopt; }
  // Players never to follow nor to offer as a choice, by the names availablePlayers() uses; the
  // player named where the program was started is followed all the same.
  virtual void setIgnoredPlayers(const std::vector<std::string>& names) { (void)names; }
  // Every player seen since the program started, ignored ones included, in the order of names.
  virtual std::vector<PlayerChoice> playersSeen() const { return availablePlayers(); }

  // True once it is known that no player can be found at all, as without a session bus.
  virtual bool playersUnreachable() const { return false; }
};

}  // namespace platform
