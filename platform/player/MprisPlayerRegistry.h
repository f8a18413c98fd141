#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "platform/player/MprisPlayerFilter.h"
#include "platform/player/MprisPlayerState.h"
#include "platform/player/MprisRootProperties.h"
#include "platform/services/ApplicationFactory.h"

namespace platform {

// The MPRIS players the bridge knows to be on the bus, and the choice of the one to follow:
// a playing player before any other, then the most recently active, where activity is
// appearing on the bus or changing status or track. A player whose state has not yet arrived
// is chosen only when no other is known. A player the user chose narrows the choice to its
// instances, and to none while it is not there. It also keeps what each player says of itself,
// and whether its state is being fetched. Knows nothing of D-Bus itself.
class MprisPlayerRegistry {
 public:
  struct Player {
    // The owner's unique connection name; empty until known.
    QString uniqueName;
    // Absent until the first reply from the player (or its failure).
    std::optional<MprisPlayerState> state;
    // Its name and abilities; unknown until it says.
    MprisRootProperties root;
    // Tells this appearance of the name from later ones, so late replies find their own.
    std::uint64_t serial = 0;
    std::uint64_t lastActive = 0;
    // A fetch of its state is under way; and news came after it was sent, so one more is due.
    bool fetching = false;
    bool fetchAgain = false;
  };

  // Adds a newly seen player, active now. A name already known is replaced.
  Player& add(const QString& busName, const QString& uniqueName);
  void remove(const QString& busName) { mPlayers.erase(busName); }
  Player* find(const QString& busName);
  const Player* find(const QString& busName) const;
  bool contains(const QString& busName) const { return find(busName) != nullptr; }
  bool empty() const { return mPlayers.empty(); }
  // The well-known names a connection owns; one process may hold several.
  QStringList namesOwnedBy(const QString& uniqueName) const;
  void markActive(const QString& busName);
  // Gives the player a state found elsewhere (by a query), if its own has not arrived yet.
  void offerState(const QString& busName, std::uint64_t serial, const MprisPlayerState& state);
  // Whether Raise is worth sending: the player is known and has not said it cannot raise.
  bool mayRaise(const QString& busName) const;

  // The players known, one line per player name (instances of one player share it), in the order
  // of their names; each with the first identity one of its instances gives.
  std::vector<ApplicationFactory::PlayerChoice> choices() const;

  // Only players the filter lets through are followed from now on; absent for any.
  void setChoice(std::optional<MprisPlayerFilter> choice) { mChoice = std::move(choice); }
  // The player to follow, or absent when there is none.
  std::optional<QString> chosen() const;

 private:
  std::map<QString, Player> mPlayers;
  std::optional<MprisPlayerFilter> mChoice;
  std::uint64_t mClock = 0;
};

}  // namespace platform
