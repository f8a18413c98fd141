#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "platform/desktop/bus/DeferredMprisBridge.h"
#include "platform/desktop/files/DesktopWorkspace.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/player/MprisBridge.h"
#include "tests/desktop/PrivateBusFixture.h"
#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

// An MPRIS player that says nothing of itself and counts the calls to raise it. It answers from
// the test's thread, which is enough for a bridge that only ever calls players without waiting.
class RaiseCountingPlayer : public QDBusVirtualObject {
 public:
  int raises = 0;

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() == QLatin1String("org.mpris.MediaPlayer2") &&
        message.member() == QLatin1String("Raise")) {
      ++raises;
      connection.send(message.createReply());
      return true;
    }
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
        message.member() == QLatin1String("GetAll")) {
      connection.send(message.createReply(QVariant::fromValue(QVariantMap())));
      return true;
    }
    return false;
  }
};

// The launcher with a player running, on a bus daemon of the test's own.
class DesktopWorkspacePlayerTest : public test::PrivateBusFixture {
 protected:
  RaiseCountingPlayer player;
  NotificationCenter distributed;
  NotificationCenter workspace;
  std::unique_ptr<MprisBridge> bridge;

  void SetUp() override {
    test::PrivateBusFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    QDBusConnection playerConnection = connect();
    ASSERT_TRUE(
        playerConnection.registerVirtualObject(QStringLiteral("/org/mpris/MediaPlayer2"), &player));
    ASSERT_TRUE(playerConnection.registerService(QStringLiteral("org.mpris.MediaPlayer2.desk")));
    bridge = std::make_unique<MprisBridge>(connect(), distributed, workspace, std::nullopt);
  }

  void TearDown() override {
    bridge.reset();
    test::PrivateBusFixture::TearDown();
  }
};

TEST_F(DesktopWorkspacePlayerTest, BringsTheRunningPlayerForwardInsteadOfStartingOne) {
  ASSERT_EQ(bridge->followedPlayer(), QStringLiteral("org.mpris.MediaPlayer2.desk"));
  // With nothing to start, only the running player can make the answer true.
  DesktopWorkspace launcher(*bridge, {});
  EXPECT_TRUE(launcher.canLaunchAppWithBundleIdentifier("com.apple.iTunes"));
  EXPECT_TRUE(launcher.launchAppWithBundleIdentifier("com.apple.iTunes", 0));
  EXPECT_TRUE(test::pollEventLoop([&] { return player.raises == 1; }));
  EXPECT_FALSE(launcher.launchAppWithBundleIdentifier("com.example.Other", 0));
}

// The program's players before and after the session bus is connected: nothing to offer, and
// then the running player, brought forward through the workspace.
TEST_F(DesktopWorkspacePlayerTest, TheDeferredBridgeOffersThePlayerOnceConnected) {
  DeferredMprisBridge players(distributed, workspace, std::nullopt);
  DesktopWorkspace launcher([&players] { return players.bridge(); }, {});
  EXPECT_EQ(players.applicationWithBundleIdentifier("com.apple.iTunes"), nullptr);
  EXPECT_FALSE(launcher.launchAppWithBundleIdentifier("com.apple.iTunes", 0));

  players.connect(connect());
  ASSERT_NE(players.bridge(), nullptr);
  ASSERT_TRUE(test::pollEventLoop([&] { return players.bridge()->followedPlayer().has_value(); }));
  EXPECT_NE(players.applicationWithBundleIdentifier("com.apple.iTunes"), nullptr);
  EXPECT_EQ(players.applicationWithBundleIdentifier("com.example.Other"), nullptr);
  EXPECT_TRUE(launcher.launchAppWithBundleIdentifier("com.apple.iTunes", 0));
  EXPECT_TRUE(test::pollEventLoop([&] { return player.raises == 1; }));

  // A second connection does not replace the bridge that follows the player.
  MprisBridge* const first = players.bridge();
  players.connect(connect());
  EXPECT_EQ(players.bridge(), first);
}

// A choice made before the bus answers, as the stored one is at start, holds once it does.
TEST_F(DesktopWorkspacePlayerTest, TheDeferredBridgeKeepsAChoiceForTheBridgeItMakes) {
  DeferredMprisBridge players(distributed, workspace, std::nullopt);
  players.setChosenPlayer("elsewhere");
  EXPECT_EQ(players.chosenPlayer(), "elsewhere");
  EXPECT_TRUE(players.availablePlayers().empty());
  EXPECT_EQ(players.fixedPlayer(), std::nullopt);

  players.connect(connect());
  ASSERT_NE(players.bridge(), nullptr);
  ASSERT_TRUE(test::pollEventLoop([&] { return !players.availablePlayers().empty(); }));
  EXPECT_EQ(players.availablePlayers()[0].name, "desk");
  EXPECT_EQ(players.chosenPlayer(), "elsewhere");
  EXPECT_EQ(players.followedPlayerName(), std::nullopt);
  EXPECT_EQ(players.applicationWithBundleIdentifier("com.apple.iTunes"), nullptr);

  players.setChosenPlayer(std::nullopt);
  EXPECT_EQ(players.followedPlayerName(), "desk");
  EXPECT_NE(players.applicationWithBundleIdentifier("com.apple.iTunes"), nullptr);
}

// The bus going away: the followed player quits at once, as the program sees it, nothing is
// offered meanwhile, and the next connection makes a bridge with the choices kept.
TEST_F(DesktopWorkspacePlayerTest, TheDeferredBridgeDropsThePlayersWithTheBusAndFindsThemAgain) {
  DeferredMprisBridge players(distributed, workspace, std::nullopt);
  int terminations = 0;
  workspace.addObserver(this, "NSWorkspaceDidTerminateApplicationNotification",
                        [&](const Notification&) { ++terminations; });
  players.setIgnoredPlayers({"elsewhere"});
  players.connect(connect());
  ASSERT_TRUE(test::pollEventLoop([&] { return players.followedPlayerName().has_value(); }));

  players.busLost();
  EXPECT_EQ(terminations, 1);
  EXPECT_EQ(players.bridge(), nullptr);
  EXPECT_TRUE(players.playersUnreachable());
  EXPECT_EQ(players.applicationWithBundleIdentifier("com.apple.iTunes"), nullptr);
  EXPECT_TRUE(players.availablePlayers().empty());
  players.setChosenPlayer("desk");
  players.busLost();
  EXPECT_EQ(terminations, 1);

  players.connect(connect());
  ASSERT_NE(players.bridge(), nullptr);
  EXPECT_FALSE(players.playersUnreachable());
  ASSERT_TRUE(test::pollEventLoop([&] { return players.followedPlayerName().has_value(); }));
  EXPECT_EQ(players.chosenPlayer(), "desk");
  EXPECT_EQ(players.playersSeen().size(), 1u);
  workspace.removeObserver(this);
}

TEST(DeferredMprisBridgeTest, NamesThePlayerFixedAtStartBeforeTheBusAnswers) {
  NotificationCenter distributed;
  NotificationCenter workspace;
  DeferredMprisBridge players(distributed, workspace, "org.mpris.MediaPlayer2.mpv");
  EXPECT_EQ(players.fixedPlayer(), "mpv");
  EXPECT_EQ(players.followedPlayerName(), std::nullopt);
}

}  // namespace
}  // namespace platform
