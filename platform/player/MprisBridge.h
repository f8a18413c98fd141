#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Dictionary.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SteadyClock.h"
#include "platform/player/MprisPlayerFilter.h"
#include "platform/player/MprisPlayerSignals.h"
#include "platform/player/MprisStreamReread.h"
#include "platform/services/ApplicationFactory.h"
#include "platform/services/PlayerNotifications.h"

namespace platform {

class MprisPlayer;
class MprisPlayerRegistry;

// Stands in for the panel's player with one MPRIS player on a D-Bus connection: among those the
// filter lets through (the player named at start), the one the user chose, otherwise the most
// recently active, a playing one first. A chosen player that is not there means none is followed
// until it comes back; the filter wins over any choice. It posts the followed
// player's state and track on the distributed center whenever they change, posts the end of the
// application on the workspace center when that player leaves the bus, and makes scripting
// objects that answer at once from what the bridge knows. What each player says of itself (its
// name, whether it can raise its window) is read when it appears and kept up to date from its
// signals. At most one fetch of a player's state is under way at a time, and news that comes
// meanwhile makes one more, so the last state wins; a playing stream is read again now and then,
// since players change its title without a signal. It hears only of bus names under MPRIS's, and
// has large blocks given back as soon as they are freed (LargeBlockRelease), since players'
// messages may be of any size. It lives on the thread that made it; the bus reaches it through that
// thread's Qt event loop, and only listing the players at start blocks, briefly. News closer
// together than kNewsInterval is folded: the first goes out at once, the latest of the rest at
// the interval's end. Each player on the
// bus is an MprisPlayer, which fetches its own state; the bridge follows one of them.
class MprisBridge : public ApplicationFactory {
 public:
  // The identifier the panel asks for, and the one its notifications name.
  static constexpr const char* kBundleIdentifier = PlayerNotifications::kBundleIdentifier;
  // A new song on a stream shows within this, at the cost of one call to the player each time.
  static constexpr std::chrono::milliseconds kStreamRereadInterval =
      MprisStreamReread::kDefaultInterval;
  // News of the followed player comes out at most once in this, the latest of it: a step of
  // the strip's scrolling. A player that floods the bus then costs the strip and the menu no
  // more than one that changes thirty times a second.
  static constexpr std::chrono::milliseconds kNewsInterval{33};

  // playerFilter is a bus-name suffix such as "mpv" (see MprisPlayerFilter); absent for any.
  // chosenPlayer and ignoredPlayers are made before the bridge, as setChosenPlayer() and
  // setIgnoredPlayers() take them. The players' positions move on by the clock, a steady one in
  // seconds.
  MprisBridge(QDBusConnection connection, NotificationCenter& distributedCenter,
              NotificationCenter& workspaceCenter, std::optional<std::string> playerFilter,
              std::optional<std::string> chosenPlayer = std::nullopt,
              std::shared_ptr<const Clock> clock = std::make_shared<SteadyClock>(),
              const std::vector<std::string>& ignoredPlayers = {});
  ~MprisBridge() override;
  MprisBridge(const MprisBridge&) = delete;
  MprisBridge& operator=(const MprisBridge&) = delete;

  // Null for any other identifier, and when no player is there to follow.
  std::shared_ptr<PlayerApplication> applicationWithBundleIdentifier(
      const std::string& bundleIdentifier) override;

  std::vector<PlayerChoice> availablePlayers() const override;
  std::optional<std::string> followedPlayerName() const override;
  // Names as availablePlayers() gives them; a blank one is the automatic choice.
  void setChosenPlayer(const std::optional<std::string>& name) override;
  std::optional<std::string> chosenPlayer() const override { return mChosen; }
  std::optional<std::string> fixedPlayer() const override { return mFilter.suffix(); }
  void setIgnoredPlayers(const std::vector<std::string>& names) override;
  std::vector<PlayerChoice> playersSeen() const override;

  // The bus name of the player followed now, if any.
  std::optional<QString> followedPlayer() const { return mFollowed; }
  // The bus has gone: the followed player is let go at once, as if it had quit, and its stream
  // is no longer read. The bridge is of no further use.
  void leaveBus();
  // Asks the followed player to show its window, unless it has said it cannot; does not wait.
  // False when no player is followed.
  bool raiseFollowedPlayer();

  // Whether news of the followed player waits for the end of kNewsInterval to go out.
  bool holdsNews() const { return mNewsWaits; }
  // Whether the followed player's stream is due to be read again, or being read.
  bool rereadsStream() const;
  // Tests make it short.
  void setStreamRereadInterval(std::chrono::milliseconds interval) {
    mStreamReread.setInterval(interval);
  }

 private:
  void listPlayers();
  void nameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
  void propertiesChanged(MprisPlayerSignals::Interface interface, const QString& sender,
                         const QVariantMap& changed, const QStringList& invalidated);
  void seeked(const QString& sender, std::int64_t microseconds);
  void playerAppeared(const QString& busName, const QString& uniqueName);
  void playerLeft(const QString& busName);
  void stateArrived(MprisPlayer& player, bool news);
  // Settles which player to follow and posts its state when that is news; then starts or stops
  // reading its stream again.
  void follow();
  void postIfNews();
  const MprisPlayer* followedEntry() const;

  QDBusConnection mConnection;
  NotificationCenter& mDistributedCenter;
  NotificationCenter& mWorkspaceCenter;
  MprisPlayerFilter mFilter;
  std::optional<std::string> mChosen;
  std::shared_ptr<MprisPlayerRegistry> mPlayers;
  std::optional<QString> mFollowed;
  std::optional<Dictionary> mLastPosted;
  std::unique_ptr<QDBusServiceWatcher> mOwnerWatcher;
  std::unique_ptr<MprisPlayerSignals> mSignals;
  MprisStreamReread mStreamReread;
  // Runs for kNewsInterval after each post; news meanwhile waits for its end.
  QTimer mNewsGate;
  bool mNewsWaits = false;
};

}  // namespace platform
