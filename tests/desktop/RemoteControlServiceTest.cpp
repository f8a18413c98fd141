/*
 * Drives the remote control service over a private bus, as a desktop key binding or a script
 * would, and checks what reaches the program. SetUp publishes the service on one connection and
 * opens a second as the client. Calls then go from the client to the service, which replies, and
 * the matching command runs from the test's event loop on the recording handler or the menu
 * counter. So a reply does not mean that the command has run: the tests turn the loop until the
 * recorded state shows it. The handler is set on the shared remote by the tests that need one.
 */
#include "platform/desktop/common/RemoteControlService.h"

#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QThread>
#include <QVariantMap>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "tests/desktop/PrivateBusFixture.h"

namespace platform {
namespace {

// Notes each command it is given, and tells two fixed values.
class RecordingHandler : public RemoteControl::Handler {
 public:
  // In the order the commands ran, repeats included, so both folding and order can be read from
  // it.
  std::vector<std::string> commands;
  void playPause() override { commands.push_back("playPause"); }
  void nextTrack() override { commands.push_back("next"); }
  void previousTrack() override { commands.push_back("previous"); }
  void nextPlayer() override { commands.push_back("nextPlayer"); }
  std::string followedPlayer() const override { return "mpv"; }
  std::string shownTitle() const override { return "Evening Sine in A"; }
};

// Answers every call on a thread of its own: a call to it returns once the connection that
// serves it has handed on every call that came before.
class Barrier : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  // The reply goes out from whichever thread this object lives on. Returning true tells Qt that
  // the message is dealt with; false would make it answer with an error.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    connection.send(message.createReply());
    return true;
  }
};

class RemoteControlServiceTest : public test::PrivateBusFixture {
 protected:
  // Declared before the service, which is given its address: members are built in this order and
  // destroyed in reverse, so the service goes before the remote it points to.
  RemoteControl remote;
  RecordingHandler handler;
  int menusOpened = 0;
  // The ":7" is handed back unchanged as the Display property, which the GetAll test expects.
  RemoteControlService service{{[this] { ++menusOpened; }, &remote, ":7"}};
  // QDBusConnection has no default constructor, so both connections start out as unconnected
  // placeholders until SetUp assigns them.
  QDBusConnection client{QString()};
  QDBusConnection served{QString()};

  void SetUp() override {
    test::PrivateBusFixture::SetUp();
    // A skip in the base SetUp returns from that function alone, so without this check the code
    // below would go on with no bus to connect to.
    if (IsSkipped()) return;
    served = connect();
    ASSERT_EQ(service.publish(served, std::chrono::seconds(2)), RemoteControlService::Claim::Ours);
    client = connect();
  }
  // The call gives up after 2000 ms and then yields an error message, so a service that stays
  // silent fails the check on the reply's type instead of hanging the test.
  QDBusMessage call(const QString& interface, const QString& member,
                    const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        RemoteControlService::serviceName(), RemoteControlService::objectPath(), interface, member);
    message.setArguments(arguments);
    return meanwhile([&] { return client.call(message, QDBus::Block, 2000); });
  }
  QDBusMessage method(const char* name) {
    return call(RemoteControlService::interfaceName(), QString::fromLatin1(name));
  }
  QDBusMessage properties(const char* member, const QVariantList& arguments) {
    return call(QStringLiteral("org.freedesktop.DBus.Properties"), QString::fromLatin1(member),
                arguments);
  }
};

// A client that sends the same call over and over makes no more work than one that sends it
// while the last is still waiting. This loop waits, not turning, until every call has been
// handed to it, as a busy loop would: how many calls a real client gets in while the loop turns
// depends on the machine's load.
TEST_F(RemoteControlServiceTest, CallsThatComeWhileTheSameWaitsAreFoldedIntoIt) {
  remote.setHandler(&handler);
  QThread barrierThread;
  Barrier barrier;
  // Qt hands a call to the thread its object lives on. Left on the test's thread, the barrier
  // could not answer, since that thread is blocked waiting for the burst, and the Ping would time
  // out.
  barrier.moveToThread(&barrierThread);
  barrierThread.start();
  ASSERT_TRUE(served.registerVirtualObject(QStringLiteral("/barrier"), &barrier));
  const int sent = 200;
  auto burst = std::async(std::launch::async, [&] {
    // All 200 calls of Next go out before the first Previous, which is why the 400 calls must end
    // as exactly "next", "previous".
    for (const char* name : {"Next", "Previous"}) {
      const QDBusMessage message = QDBusMessage::createMethodCall(
          RemoteControlService::serviceName(), RemoteControlService::objectPath(),
          RemoteControlService::interfaceName(), QString::fromLatin1(name));
      for (int i = 0; i < sent; ++i) client.send(message);
    }
    // Sent on the same connection as the burst, and D-Bus keeps the order of messages between two
    // connections, so its reply shows that the 400 calls before it have arrived.
    const QDBusMessage after = QDBusMessage::createMethodCall(RemoteControlService::serviceName(),
                                                              QStringLiteral("/barrier"), QString(),
                                                              QStringLiteral("Ping"));
    return client.call(after, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
  });
  // Ten seconds outlast the Ping's own limit of five. The result is fetched only when it is ready,
  // because get() would otherwise block.
  const bool handedOn =
      burst.wait_for(std::chrono::seconds(10)) == std::future_status::ready && burst.get();
  // Cleaned up before the assertion below, which leaves the test when it fails: destroying a
  // QThread that still runs aborts the process.
  served.unregisterObject(QStringLiteral("/barrier"));
  barrierThread.quit();
  barrierThread.wait();
  ASSERT_TRUE(handedOn);
  ASSERT_TRUE(test::pollEventLoop([&] { return handler.commands.size() >= 2; }));
  // The condition is never true, so the loop turns for the full 50 ms and gives any command beyond
  // the expected two time to show up.
  test::pollEventLoop([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(handler.commands, (std::vector<std::string>{"next", "previous"}))
      << "each method once however often it was called, in the order of the first calls";
}

TEST_F(RemoteControlServiceTest, EachMethodReachesItsCommandFromTheEventLoop) {
  remote.setHandler(&handler);
  for (const char* name : {"PlayPause", "Next", "Previous", "NextPlayer", "OpenMenu"}) {
    EXPECT_EQ(method(name).type(), QDBusMessage::ReplyMessage) << name;
  }
  // OpenMenu is the last call made, so its count is what the loop waits for; it goes to the menu
  // callback and leaves no entry among the handler's commands.
  EXPECT_TRUE(test::pollEventLoop([&] { return menusOpened == 1; }));
  EXPECT_EQ(handler.commands,
            (std::vector<std::string>{"playPause", "next", "previous", "nextPlayer"}));

  EXPECT_EQ(method("Explode").type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(call(RemoteControlService::interfaceName(), QStringLiteral("Next"), {42}).type(),
            QDBusMessage::ErrorMessage)
      << "arguments where none are taken";

  // Before the program has set its handler, or after it has gone, calls find nobody.
  remote.setHandler(nullptr);
  // The caller still gets a normal reply with no handler set. The list holds four commands by now,
  // so a fifth would mean that the old handler was still reached.
  EXPECT_EQ(method("Next").type(), QDBusMessage::ReplyMessage);
  EXPECT_FALSE(test::pollEventLoop([&] { return handler.commands.size() > 4; },
                                   std::chrono::milliseconds(100)));
}

// Folding lasts only while a call waits for the loop: a key binding pressed again once the
// command has run runs it again.
TEST_F(RemoteControlServiceTest, TheSameMethodCalledAgainOnceItHasRunRunsAgain) {
  remote.setHandler(&handler);
  for (int time = 1; time <= 3; ++time) {
    EXPECT_EQ(method("Next").type(), QDBusMessage::ReplyMessage);
    // Each round waits until its command has run before calling again; without the wait, the next
    // call could be folded into this one and the count would fall behind.
    EXPECT_TRUE(test::pollEventLoop([&] { return handler.commands.size() == std::size_t(time); }))
        << "call " << time;
    EXPECT_EQ(method("OpenMenu").type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(test::pollEventLoop([&] { return menusOpened == time; })) << "call " << time;
  }
}

TEST_F(RemoteControlServiceTest, ThePropertiesAreReadAndNeverWritten) {
  const QString interface = RemoteControlService::interfaceName();
  QDBusMessage all = properties("GetAll", {interface});
  ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage);
  // The whole map is compared, so an added property fails here as well as a missing one.
  EXPECT_EQ(qdbus_cast<QVariantMap>(all.arguments().value(0)),
            (QVariantMap{{QStringLiteral("Player"), QString()},
                         {QStringLiteral("Title"), QString()},
                         {QStringLiteral("Display"), QStringLiteral(":7")}}))
      << "the player and title empty while the program has set no handler";

  remote.setHandler(&handler);
  const QDBusMessage title = properties("Get", {interface, QStringLiteral("Title")});
  ASSERT_EQ(title.type(), QDBusMessage::ReplyMessage);
  // Get wraps its value in a D-Bus variant, which has to be unwrapped before the text can be read.
  EXPECT_EQ(title.arguments().value(0).value<QDBusVariant>().variant().toString(),
            QStringLiteral("Evening Sine in A"));
  const QDBusMessage player = properties("Get", {interface, QStringLiteral("Player")});
  EXPECT_EQ(player.arguments().value(0).value<QDBusVariant>().variant().toString(),
            QStringLiteral("mpv"));

  EXPECT_EQ(properties("Get", {interface, QStringLiteral("Volume")}).type(),
            QDBusMessage::ErrorMessage);
  const QDBusMessage set = properties(
      "Set", {interface, QStringLiteral("Title"), QVariant::fromValue(QDBusVariant(QString()))});
  EXPECT_EQ(set.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(set.errorName(), QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"));
}

TEST_F(RemoteControlServiceTest, IntrospectionListsEveryMethodAndProperty) {
  const QDBusMessage reply =
      call(QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage);
  const QString xml = reply.arguments().value(0).toString();
  // These are matched as plain text, so a change in attribute order, quoting or spacing fails the
  // test even where the XML means the same.
  for (const char* part :
       {"<interface name=\"org.lyrabar.Lyrabar\">", "<method name=\"OpenMenu\"/>",
        "<method name=\"PlayPause\"/>", "<method name=\"Next\"/>", "<method name=\"Previous\"/>",
        "<method name=\"NextPlayer\"/>", "<property name=\"Player\" type=\"s\" access=\"read\">",
        "<property name=\"Title\" type=\"s\" access=\"read\">",
        "<property name=\"Display\" type=\"s\" access=\"read\">",
        "<interface name=\"org.freedesktop.DBus.Properties\">"}) {
    EXPECT_TRUE(xml.contains(QLatin1String(part))) << part << "\n" << xml.toStdString();
  }
}

}  // namespace
}  // namespace platform
