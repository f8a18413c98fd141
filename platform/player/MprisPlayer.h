#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Clock.h"
#include "platform/player/MprisPlayerState.h"
#include "platform/player/MprisPosition.h"
#include "platform/player/MprisRootProperties.h"

namespace platform {

// One appearance of an MPRIS player's well-known name on the bus: what it has said of its state
// and of itself, and the calls that ask it. At most one fetch of its state is under way at a time,
// and news that comes meanwhile makes one more after it, so the last state wins; at most one
// reading of its position is under way, and none while a fetch of the state (which reads it too)
// is. Between readings the position moves on by the clock (MprisPosition). It tells its owner when
// a fetch of its state has ended, answered or not; destroying it drops the answers still to come.
// Nothing here waits for the player. Which player the panel follows is not its business.
class MprisPlayer {
 public:
  // After a fetch of the state ended, answered or not: news is true when what the panel shows
  // changed from a state known before.
  using StateHandler = std::function<void(MprisPlayer& player, bool news)>;

  // uniqueName is the owner's connection name, empty while unknown; serial tells this appearance
  // of the name from later ones. The clock is steady, in seconds.
  MprisPlayer(QDBusConnection connection, QString busName, QString uniqueName, std::uint64_t serial,
              StateHandler stateHandler, std::shared_ptr<const Clock> clock);
  ~MprisPlayer();
  MprisPlayer(const MprisPlayer&) = delete;
  MprisPlayer& operator=(const MprisPlayer&) = delete;

  // Asks for its owner (when unknown), what it says of itself and its state.
  void start();

  const QString& busName() const { return mBusName; }
  const QString& uniqueName() const { return mUniqueName; }
  void setUniqueName(const QString& uniqueName) { mUniqueName = uniqueName; }
  std::uint64_t serial() const { return mSerial; }
  // Absent until the first reply from the player (or its failure).
  const std::optional<MprisPlayerState>& state() const { return mState; }
  // Its name and abilities; unknown until it says.
  const MprisRootProperties& root() const { return mRoot; }
  // When it was last active, on its registry's count.
  std::uint64_t lastActive() const { return mLastActive; }
  void setLastActive(std::uint64_t lastActive) { mLastActive = lastActive; }
  // A fetch of its state is under way.
  bool fetching() const { return mFetching; }
  // It plays a stream, whose title may change without a signal.
  bool playsStream() const;
  // Where it is in its track now, in microseconds, from what it last said.
  std::int64_t positionMicroseconds() const;
  // Asks for its position without waiting, unless a reading is under way already.
  void readPosition();
  // Takes in a Seeked signal: it jumped to the position given.
  void takeSeek(std::int64_t positionMicroseconds);

  // Sends Properties.GetAll, or, while one is under way, asks for one more after it.
  void fetchState();
  // Takes in a PropertiesChanged of the Player interface. True when it shows activity: a change
  // of status or track.
  bool takePlayerChange(const QVariantMap& changed, const QStringList& invalidated);
  // The same for the root interface.
  void takeRootChange(const QVariantMap& changed, const QStringList& invalidated);
  // Takes a state as its first answer would, unless an answer has come: for a player known
  // without a bus.
  void offerState(const MprisPlayerState& state);

 private:
  void positionArrived(const QDBusMessage& reply);
  // After news of the state: the new reading, if any, and how the position moves from now.
  void updatePosition(std::optional<std::int64_t> reading);
  void stateArrived(const QDBusMessage& reply);
  void fetchRoot();
  void fetchOwner();
  void callAsync(const QDBusMessage& call, std::function<void(const QDBusMessage&)> done);

  QDBusConnection mConnection;
  QString mBusName;
  QString mUniqueName;
  std::uint64_t mSerial;
  StateHandler mStateHandler;
  std::shared_ptr<const Clock> mClock;
  std::optional<MprisPlayerState> mState;
  MprisRootProperties mRoot;
  std::uint64_t mLastActive = 0;
  // News came after the fetch under way was sent, so one more is due.
  bool mFetching = false;
  bool mFetchAgain = false;
  bool mReadingPosition = false;
  MprisPosition mPosition;
  // Parent of the calls under way; destroying it drops their answers.
  std::unique_ptr<QObject> mCalls;
};

}  // namespace platform
