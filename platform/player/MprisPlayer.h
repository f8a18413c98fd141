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

#include "platform/player/MprisPlayerState.h"
#include "platform/player/MprisRootProperties.h"

namespace platform {

// One appearance of an MPRIS player's well-known name on the bus: what it has said of its state
// and of itself, and the calls that ask it. At most one fetch of its state is under way at a time,
// and news that comes meanwhile makes one more after it, so the last state wins. It tells its
// owner when a fetch of its state has ended, answered or not; destroying it drops the answers
// still to come. Which player the panel follows is not its business.
class MprisPlayer {
 public:
  // After a fetch of the state ended, and after the first look found the state already told:
  // news is true when what the panel shows changed from a state known before.
  using StateHandler = std::function<void(MprisPlayer& player, bool news)>;

  // uniqueName is the owner's connection name, empty while unknown; serial tells this appearance
  // of the name from later ones.
  MprisPlayer(QDBusConnection connection, QString busName, QString uniqueName, std::uint64_t serial,
              StateHandler stateHandler);
  ~MprisPlayer();
  MprisPlayer(const MprisPlayer&) = delete;
  MprisPlayer& operator=(const MprisPlayer&) = delete;

  // Asks for its owner (when unknown) and what it says of itself at once, and for its state once
  // the event loop runs, so that a query made before then answers for it.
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

  // Sends Properties.GetAll, or, while one is under way, asks for one more after it.
  void fetchState();
  // Takes in a PropertiesChanged of the Player interface. True when it shows activity: a change
  // of status or track.
  bool takePlayerChange(const QVariantMap& changed, const QStringList& invalidated);
  // The same for the root interface.
  void takeRootChange(const QVariantMap& changed, const QStringList& invalidated);
  // A state found elsewhere (by a query), taken only while its own has not arrived.
  void offerState(const MprisPlayerState& state);

 private:
  void firstLook();
  void stateArrived(const QDBusMessage& reply);
  void fetchRoot();
  void fetchOwner();
  void callAsync(const QDBusMessage& call, std::function<void(const QDBusMessage&)> done);

  QDBusConnection mConnection;
  QString mBusName;
  QString mUniqueName;
  std::uint64_t mSerial;
  StateHandler mStateHandler;
  std::optional<MprisPlayerState> mState;
  MprisRootProperties mRoot;
  std::uint64_t mLastActive = 0;
  // News came after the fetch under way was sent, so one more is due.
  bool mFetching = false;
  bool mFetchAgain = false;
  // Parent of the calls under way; destroying it drops their answers.
  std::unique_ptr<QObject> mCalls;
};

}  // namespace platform
