/*
 * Checks the desktop notifications sent over the bus against a fake server on a private one. A
 * notice goes from deliverNotification to the server, which records it and answers with an id; the
 * next notice must carry that id to replace the one before. The server's capabilities decide
 * whether the text is escaped, and its held replies show what happens to notices that come in the
 * meantime. Sending is asynchronous, so the tests turn the event loop until the server has
 * recorded the calls they expect.
 */
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QVariantMap>
#include <vector>

#include "platform/desktop/bus/FreedesktopNotifications.h"
#include "tests/desktop/PrivateBusFixture.h"
#include "tests/support/PollEventLoop.h"

namespace platform {
namespace {

// A notification server that keeps each Notify call and answers with ids of its own, or holds
// its answers until told to give them.
class FakeNotificationServer : public QDBusVirtualObject {
 public:
  struct Call {
    uint replacesId;
    QString summary;
    QString body;
    QVariantMap hints;
  };
  std::vector<Call> calls;
  QStringList members;  // every call that reached the server, in order
  // Set before the first notice is delivered, since that is when the client asks for them.
  QStringList capabilities{QStringLiteral("body"), QStringLiteral("body-markup")};
  bool holding = false;
  std::vector<QDBusMessage> held;

  QString introspect(const QString&) const override { return {}; }
  // Every call is noted by name, but just two are answered. Any other, such as the Marker one test
  // sends, returns false and leaves Qt to reply with an error, which is enough to show that it
  // arrived.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    members.push_back(message.member());
    if (message.member() == QLatin1String("GetCapabilities")) {
      connection.send(message.createReply(QVariant(capabilities)));
      return true;
    }
    if (message.member() != QLatin1String("Notify")) return false;
    const QList<QVariant> args = message.arguments();
    // Positions follow the Notify signature: 1 is the id to replace, 3 the summary, 4 the body and
    // 6 the hints. value() gives an empty variant for a missing argument rather than failing.
    calls.push_back({args.value(1).toUInt(), args.value(3).toString(), args.value(4).toString(),
                     qdbus_cast<QVariantMap>(args.value(6))});
    // The call has already been added, so the first answer is 101 and the second 102. The cast
    // keeps the id an unsigned 32-bit integer, the type Notify returns.
    QDBusMessage reply = message.createReply(QVariant::fromValue(uint(100 + calls.size())));
    if (holding) {
      held.push_back(reply);
    } else {
      connection.send(reply);
    }
    // Kept for release(), which sends the held replies later, outside any call.
    mConnection = connection;
    return true;
  }
  void release() {
    for (const QDBusMessage& reply : held) mConnection.send(reply);
    held.clear();
  }

 private:
  QDBusConnection mConnection{QString()};
};

class FreedesktopNotificationsTest : public test::PrivateBusFixture {
 protected:
  FakeNotificationServer server;

  void serve() {
    QDBusConnection connection = connect();
    // The object is registered before the name is taken, so a client that sees the name finds
    // something to answer it.
    ASSERT_TRUE(connection.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"),
                                                 &server));
    ASSERT_TRUE(connection.registerService(QStringLiteral("org.freedesktop.Notifications")));
  }
  QDBusConnection client() { return connect(); }
};

TEST_F(FreedesktopNotificationsTest, EachNoticeReplacesTheOneBeforeWithItsTextEscaped) {
  serve();
  FreedesktopNotifications notices;
  notices.connect(client());
  notices.deliverNotification({"Song <1>", "Artist & Co\nAlbum", "/music/cover.jpg"});
  // The second notice is delivered after the first has reached the server, so that the two do not
  // merge into one.
  ASSERT_TRUE(test::pollEventLoop([&] { return server.calls.size() == 1; }));
  notices.deliverNotification({"Song 2", "", std::nullopt});
  ASSERT_TRUE(test::pollEventLoop([&] { return server.calls.size() == 2; }));

  EXPECT_EQ(server.calls[0].replacesId, 0u);
  EXPECT_EQ(server.calls[0].summary, QStringLiteral("Song <1>")) << "summaries are plain text";
  EXPECT_EQ(server.calls[0].body, QStringLiteral("Artist &amp; Co\nAlbum"));
  EXPECT_EQ(server.calls[0].hints.value(QStringLiteral("image-path")).toString(),
            QStringLiteral("/music/cover.jpg"));
  EXPECT_EQ(server.calls[1].replacesId, 101u) << "the id the server gave the first";
  EXPECT_FALSE(server.calls[1].hints.contains(QStringLiteral("image-path")));
}

TEST_F(FreedesktopNotificationsTest, AServerThatReadsNoMarkupGetsTheTextAsItIs) {
  server.capabilities = {QStringLiteral("body")};
  serve();
  FreedesktopNotifications notices;
  notices.connect(client());
  // The first waits until the server has said what it reads.
  notices.deliverNotification({"First", "Simon & Garfunkel", std::nullopt});
  ASSERT_TRUE(test::pollEventLoop([&] { return server.calls.size() == 1; }));
  EXPECT_EQ(server.calls[0].body, QStringLiteral("Simon & Garfunkel"));
}

TEST_F(FreedesktopNotificationsTest, NothingReachesTheServerBeforeTheFirstNotice) {
  serve();
  FreedesktopNotifications notices;
  // The connection is kept in a variable because the marker must travel on the same one as the
  // notices; order holds only within a connection.
  QDBusConnection connection = client();
  notices.connect(connection);
  // A call behind anything the connection had sent: once it arrives, all before it has too.
  connection.send(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                 QStringLiteral("/org/freedesktop/Notifications"),
                                                 QStringLiteral("org.freedesktop.Notifications"),
                                                 QStringLiteral("Marker")));
  ASSERT_TRUE(test::pollEventLoop([&] { return !server.members.isEmpty(); }));
  EXPECT_EQ(server.members, QStringList{QStringLiteral("Marker")});

  notices.deliverNotification({"First", "", std::nullopt});
  ASSERT_TRUE(test::pollEventLoop([&] { return server.calls.size() == 1; }));
  // The order shows that the capabilities are asked for by the first notice and not by connecting,
  // and that they come before the notice itself.
  EXPECT_EQ(server.members,
            (QStringList{QStringLiteral("Marker"), QStringLiteral("GetCapabilities"),
                         QStringLiteral("Notify")}));
}

TEST_F(FreedesktopNotificationsTest, WhileTheServerHasNotAnsweredOnlyTheNewestWaits) {
  serve();
  // Holds back the answer to "One" alone; the question about capabilities is still answered at
  // once, or "One" would never be sent.
  server.holding = true;
  FreedesktopNotifications notices;
  notices.connect(client());
  notices.deliverNotification({"One", "", std::nullopt});
  ASSERT_TRUE(test::pollEventLoop([&] { return server.calls.size() == 1; }));
  notices.deliverNotification({"Two", "", std::nullopt});
  notices.deliverNotification({"Three", "", std::nullopt});
  // Holding ends before the release, so the answer to "Three" is not kept back in turn. The
  // released reply carries 101, the id that "Three" must then replace, and "Two" is dropped.
  server.holding = false;
  server.release();
  ASSERT_TRUE(test::pollEventLoop([&] { return server.calls.size() == 2; }));
  EXPECT_EQ(server.calls[1].summary, QStringLiteral("Three"));
  EXPECT_EQ(server.calls[1].replacesId, 101u);
}

TEST_F(FreedesktopNotificationsTest, WithNoServerOrNoBusNothingIsSentAndNothingWaits) {
  // Delivered without any connect() before it; the test asks no more than that the call returns.
  FreedesktopNotifications unconnected;
  unconnected.deliverNotification({"Dropped", "", std::nullopt});

  FreedesktopNotifications notices;
  notices.connect(client());
  QElapsedTimer elapsed;
  elapsed.start();
  for (int i = 0; i < 3; ++i) notices.deliverNotification({"Nobody", "", std::nullopt});
  EXPECT_LT(elapsed.elapsed(), 1000) << "delivering never waits for an answer";
  // A server that comes later gets the next notice, so the failed calls left nothing stuck.
  serve();
  // A new notice is delivered at each check, so it does not matter which of them first finds the
  // server. They all carry the same summary, so the last call recorded must be "Later".
  ASSERT_TRUE(test::pollEventLoop([&] {
    notices.deliverNotification({"Later", "", std::nullopt});
    return !server.calls.empty();
  }));
  EXPECT_EQ(server.calls.back().summary, QStringLiteral("Later"));
}

}  // namespace
}  // namespace platform
