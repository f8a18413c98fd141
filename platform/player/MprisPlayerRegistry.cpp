/*
 * Holds the known players by bus name and works out from them whom to follow and what to list. One
 * counter, mClock, gives both the serials and the activity stamps. choices() and seen() group
 * players by the name that outlives the process, while chosen() ranks each bus name by itself.
 */
#include "platform/player/MprisPlayerRegistry.h"

#include <tuple>

namespace platform {

MprisPlayerRegistry::MprisPlayerRegistry(QDBusConnection connection,
                                         MprisPlayer::StateHandler stateHandler,
                                         std::shared_ptr<const Clock> clock)
    : mConnection(std::move(connection)),
      mStateHandler(std::move(stateHandler)),
      mPositionClock(std::move(clock)) {}

MprisPlayerRegistry::Player& MprisPlayerRegistry::add(const QString& busName,
                                                      const QString& uniqueName) {
  // Counting up before each use, here and in markActive(), keeps serials unique and gives no two
  // players the same activity stamp.
  ++mClock;
  auto& player = mPlayers[busName];
  // Replacing an entry destroys the player it held, so pointers from an earlier find() of this
  // name end here.
  player = std::make_unique<Player>(mConnection, busName, uniqueName, mClock, mStateHandler,
                                    mPositionClock);
  player->setLastActive(mClock);
  // A name seen before keeps the identity recorded for it.
  mSeen.try_emplace(MprisPlayerFilter::playerName(busName));
  return *player;
}

MprisPlayerRegistry::Player* MprisPlayerRegistry::find(const QString& busName) {
  const auto it = mPlayers.find(busName);
  return it == mPlayers.end() ? nullptr : it->second.get();
}

const MprisPlayerRegistry::Player* MprisPlayerRegistry::find(const QString& busName) const {
  const auto it = mPlayers.find(busName);
  return it == mPlayers.end() ? nullptr : it->second.get();
}

QStringList MprisPlayerRegistry::namesOwnedBy(const QString& uniqueName) const {
  QStringList names;
  // Players whose owner is still unknown carry an empty unique name; without this check an empty
  // argument would match them all.
  if (uniqueName.isEmpty()) return names;
  for (const auto& [name, player] : mPlayers) {
    if (player->uniqueName() == uniqueName) names.append(name);
  }
  return names;
}

void MprisPlayerRegistry::markActive(const QString& busName) {
  if (Player* player = find(busName)) player->setLastActive(++mClock);
}

bool MprisPlayerRegistry::mayRaise(const QString& busName) const {
  const Player* player = find(busName);
  return player && player->root().canRaise().value_or(true);
}

std::vector<ApplicationFactory::PlayerChoice> MprisPlayerRegistry::choices() const {
  std::map<std::string, std::string> identities;
  for (const auto& [busName, player] : mPlayers) {
    std::string& identity = identities[MprisPlayerFilter::playerName(busName)];
    // Instances come in the order of their bus names, and the first identity that is not empty
    // stays.
    if (identity.empty()) identity = player->root().identity().value_or(std::string());
  }
  std::vector<ApplicationFactory::PlayerChoice> list;
  list.reserve(identities.size());
  for (auto& [name, identity] : identities) {
    // Has to come before the move below, which takes the text away. An empty identity does not
    // overwrite one recorded earlier.
    if (!identity.empty()) mSeen[name] = identity;
    if (mIgnored.count(name) == 0) list.push_back({name, std::move(identity)});
  }
  return list;
}

std::vector<ApplicationFactory::PlayerChoice> MprisPlayerRegistry::seen() const {
  // Players that have been removed keep the identity from the last time choices() ran while they
  // were there.
  choices();  // brings the identities up to date
  std::vector<ApplicationFactory::PlayerChoice> list;
  list.reserve(mSeen.size());
  for (const auto& [name, identity] : mSeen) list.push_back({name, identity});
  return list;
}

std::optional<QString> MprisPlayerRegistry::chosen() const {
  const auto rank = [](const Player& p) {
    // Tuples compare standing first: a playing player last active at 3 ranks (2, 3) and beats a
    // paused one at 9, which ranks (1, 9).
    const int standing = !p.state()                                                 ? 0
                         : p.state()->status() == MprisPlayerState::Status::Playing ? 2
                                                                                    : 1;
    return std::make_tuple(standing, p.lastActive());
  };
  std::optional<QString> best;
  const Player* bestPlayer = nullptr;
  for (const auto& [name, player] : mPlayers) {
    if (mChoice && !mChoice->matches(name)) continue;
    if (mIgnored.count(MprisPlayerFilter::playerName(name)) != 0) continue;
    if (!bestPlayer || rank(*player) > rank(*bestPlayer)) {
      best = name;
      bestPlayer = player.get();
    }
  }
  return best;
}

}  // namespace platform
