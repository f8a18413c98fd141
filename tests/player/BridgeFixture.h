#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeMprisPlayer.h"
#include "platform/foundation/Dictionary.h"
#include "tests/doubles/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/player/MprisBridge.h"
#include "tests/support/PollEventLoop.h"

namespace platform::test {

// A bridge on the private session bus with its two centers, and one log of what it posted on
// either, in order.
class BridgeFixture : public ::testing::Test {
 protected:
  struct Post {
    std::string center;  // "distributed" or "workspace"
    std::string name;
    std::optional<Dictionary> userInfo;
  };

  NotificationCenter distributed;
  NotificationCenter workspace;
  std::vector<Post> posts;
  std::unique_ptr<MprisBridge> bridge;
  // The bridge's steady clock, which moves only when told.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();

  void SetUp() override {
    distributed.addObserver(this, "", [this](const Notification& n) {
      posts.push_back({"distributed", n.name, n.userInfo});
    });
    workspace.addObserver(this, "", [this](const Notification& n) {
      posts.push_back({"workspace", n.name, n.userInfo});
    });
  }

  void startBridge(std::optional<std::string> filter = std::nullopt) {
    bridge = std::make_unique<MprisBridge>(QDBusConnection::sessionBus(), distributed, workspace,
                                           std::move(filter), std::nullopt, clock);
  }

  // Lets all that a peer has sent so far reach the bridge: a peer's messages arrive in order, so
  // once its answer to a ping is back, what it sent before is in the event queue.
  static void drain(const QString& service) {
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        service, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
        QStringLiteral("Ping"));
    QDBusConnection::sessionBus().call(ping, QDBus::Block, 2000);
    QCoreApplication::processEvents();
  }
  static void drainBus() { drain(QStringLiteral("org.freedesktop.DBus")); }

  // Returns once the bridge has handled every answer and signal the fake sent before, and the
  // fake every call the bridge sent before: the fake answers calls in order, on one thread, and
  // never holds its answers about the root interface.
  static void settle(const FakeMprisPlayer& fake) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        fake.busName(), QStringLiteral("/org/mpris/MediaPlayer2"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
    call << QStringLiteral("org.mpris.MediaPlayer2");
    QDBusConnection::sessionBus().call(call, QDBus::Block, 2000);
    QCoreApplication::processEvents();
  }

  // Until a player has answered the bridge's first question, a change it makes is folded into
  // that answer; tests that count on the change being seen as activity wait for this first.
  static bool waitUntilAsked(const FakeMprisPlayer& fake) {
    return pollEventLoop([&] { return fake.callCount("GetAll") >= 1; });
  }

  bool waitForPosts(std::size_t count) {
    return pollEventLoop([&] { return posts.size() >= count; });
  }

  // The payloads of the player-info posts.
  std::vector<Dictionary> playerInfos() const {
    std::vector<Dictionary> infos;
    for (const Post& post : posts) {
      if (post.name == "com.apple.iTunes.playerInfo" && post.userInfo) {
        infos.push_back(*post.userInfo);
      }
    }
    return infos;
  }

  static QString busName(const char* suffix) {
    return QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromLatin1(suffix);
  }

  static QVariantMap track(const QString& title, const QStringList& artists = {},
                           const QString& album = {}) {
    QVariantMap metadata{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/track/1"))},
                         {"xesam:title", title}};
    if (!artists.isEmpty()) metadata.insert("xesam:artist", artists);
    if (!album.isEmpty()) metadata.insert("xesam:album", album);
    return metadata;
  }

  static QVariantMap player(const char* status, const QVariantMap& metadata) {
    return {{"PlaybackStatus", QString::fromLatin1(status)}, {"Metadata", metadata}};
  }

  static Dictionary info(const char* state, const char* name) {
    return Dictionary{{"Player State", state}, {"Name", name}};
  }
};

}  // namespace platform::test
