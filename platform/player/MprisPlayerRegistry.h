#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/foundation/SteadyClock.h"
#include "platform/player/MprisPlayer.h"
#include "platform/player/MprisPlayerFilter.h"
#include "platform/player/MprisPlayerState.h"
#include "platform/player/MprisRootProperties.h"
#include "platform/services/ApplicationFactory.h"

namespace platform {

// The MPRIS players the bridge knows to be on the bus, and the choice of the one to follow:
// a playing player before any other, then the most recently active, where activity is
// appearing on the bus or changing status or track. A player whose state has not yet arrived
// is chosen only when no other is known. A player the user chose narrows the choice to its
// instances, and to none while it is not there. Each player is an MprisPlayer made on the
// registry's connection; the registry itself sends nothing.
class MprisPlayerRegistry {
 public:
  using Player = MprisPlayer;

  // Players made here ask on the connection and tell the handler of their state.
  explicit MprisPlayerRegistry(
      QDBusConnection connection = QDBusConnection(QString()),
      MprisPlayer::StateHandler stateHandler = {},
      std::shared_ptr<const Clock> clock = std::make_shared<SteadyClock>());

  // Adds a newly seen player, active now, and not yet started. A name already known is replaced,
  // and the answers still due to the player it had are dropped.
  Player& add(const QString& busName, const QString& uniqueName);
  void remove(const QString& busName) { mPlayers.erase(busName); }
  Player* find(const QString& busName);
  const Player* find(const QString& busName) const;
  bool contains(const QString& busName) const { return find(busName) != nullptr; }
  bool empty() const { return mPlayers.empty(); }
  // The well-known names a connection owns; one process may hold several.
  QStringList namesOwnedBy(const QString& uniqueName) const;
  void markActive(const QString& busName);
  // Whether Raise is worth sending: the player is known and has not said it cannot raise.
  bool mayRaise(const QString& busName) const;

  // The players known, one line per player name (instances of one player share it), in the order
  // of their names; each with the first identity one of its instances gives.
  std::vector<ApplicationFactory::PlayerChoice> choices() const;
  // Every player name seen since the registry was made, ignored ones included, in the same form.
  std::vector<ApplicationFactory::PlayerChoice> seen() const;
  // Players by name that are neither chosen nor listed among the choices.
  void setIgnored(std::set<std::string> names) { mIgnored = std::move(names); }

  // Only players the filter lets through are followed from now on; absent for any.
  void setChoice(std::optional<MprisPlayerFilter> choice) { mChoice = std::move(choice); }
  // The player to follow, or absent when there is none.
  std::optional<QString> chosen() const;

 private:
  QDBusConnection mConnection;
  MprisPlayer::StateHandler mStateHandler;
  // The steady clock the players' positions move by.
  std::shared_ptr<const Clock> mPositionClock;
  std::map<QString, std::unique_ptr<Player>> mPlayers;
  std::optional<MprisPlayerFilter> mChoice;
  std::set<std::string> mIgnored;
  // Each name seen, with the identity last given under it; kept up to date as it is read.
  mutable std::map<std::string, std::string> mSeen;
  std::uint64_t mClock = 0;
};

}  // namespace platform
