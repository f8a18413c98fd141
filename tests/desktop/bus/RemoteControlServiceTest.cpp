/*
 * Drives a RemoteControlService over a private bus and checks what its D-Bus callers see: method
 * calls, property reads, introspection and change signals. The fixture publishes the service on
 * one connection and calls it from another, so requests and replies really cross the bus. Commands
 * and menu openings are recorded in the fixture and checked after the event loop has turned,
 * because a reply alone does not prove that a command has run. Values go the other way: a test
 * alters the handler's fields, notifies the RemoteControl and compares the signal that comes out.
 */
#include "platform/desktop/bus/RemoteControlService.h"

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

#include "platform/player/DBusSignalTap.h"
#include "tests/desktop/PrivateBusFixture.h"

namespace platform {
namespace {

// Notes each command it is given, and tells the values it is given.
class RecordingHandler : public RemoteControl::Handler {
 public:
  // Kept in the order of the calls, so one comparison shows which commands ran, how often and in
  // what order.
  std::vector<std::string> commands;
  // The album starts empty while the others are filled, so the first change signal can be checked
  // for leaving out a value that is still empty. The dash in the text is not ASCII, so it also has
  // to survive the passage through UTF-8.
  std::string player = "mpv", title = "Evening Sine in A", artist = "Test Tones", album,
              text = "Evening Sine in A \u2014 Test Tones", state = "Playing";
  void playPause() override { commands.push_back("playPause"); }
  void nextTrack() override { commands.push_back("next"); }
  void previousTrack() override { commands.push_back("previous"); }
  void nextPlayer() override { commands.push_back("nextPlayer"); }
  std::string followedPlayer() const override { return player; }
  std::string shownTitle() const override { return title; }
  std::string shownArtist() const override { return artist; }
  std::string shownAlbum() const override { return album; }
  std::string shownText() const override { return text; }
  std::string playbackState() const override { return state; }
};

// Answers every call on a thread of its own: a call to it returns once the connection that
// serves it has handed on every call that came before.
class Barrier : public QDBusVirtualObject {
 public:
  QString introspect(const QString&) const override { return {}; }
  // Replies whatever the member asked for. Returning true tells QtDBus that the message has been
  // dealt with; on false it would send an error of its own.
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    connection.send(message.createReply());
    return true;
  }
};

// Members are destroyed in reverse order, so the service goes before the RemoteControl it points
// to and the counter its callback raises. No handler is set here: a test that wants commands or
// values calls setHandler itself.
class RemoteControlServiceTest : public test::PrivateBusFixture {
 protected:
  RemoteControl remote;
  RecordingHandler handler;
  int menusOpened = 0;
  // The callback counts OpenMenu calls, which therefore never appear among the handler's commands.
  // The last value is what the Display property must read back.
  RemoteControlService service{{[this] { ++menusOpened; }, &remote, ":7"}};
  // QDBusConnection has no default constructor, so both need some name here; SetUp replaces them
  // with the connections the tests use.
  QDBusConnection client{QString()};
  QDBusConnection served{QString()};

  void SetUp() override {
    test::PrivateBusFixture::SetUp();
    // A skip in the base SetUp returns only from that function, so without this check the setup
    // would carry on.
    if (IsSkipped()) return;
    served = connect();
    // The service must own its name before a client calls it. Any claim but Ours ends the test
    // here.
    ASSERT_EQ(service.publish(served, std::chrono::seconds(2)), RemoteControlService::Claim::Ours);
    client = connect();
  }
  QDBusMessage call(const QString& interface, const QString& member,
                    const QVariantList& arguments = {}) {
    QDBusMessage message = QDBusMessage::createMethodCall(
        RemoteControlService::serviceName(), RemoteControlService::objectPath(), interface, member);
    message.setArguments(arguments);
    // A blocking call turns no events in the thread that makes it, so it goes through meanwhile.
    // After 2000 ms it comes back as an error message, which fails the caller's check instead of
    // hanging the test.
    return meanwhile([&] { return client.call(message, QDBus::Block, 2000); });
  }
  QDBusMessage method(const char* name) {
    return call(RemoteControlService::interfaceName(), QString::fromLatin1(name));
  }
  // The arguments begin with the interface name: GetAll takes that alone, Get adds the property's
  // name, and Set adds the name and a variant.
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
  // Moved before it is registered, so that no call to it can land on the test's thread, which is
  // blocked below and could not answer.
  barrier.moveToThread(&barrierThread);
  barrierThread.start();
  ASSERT_TRUE(served.registerVirtualObject(QStringLiteral("/barrier"), &barrier));
  const int sent = 200;
  // The sending needs a thread of its own because this one must stay out of its event loop. send
  // waits for no reply, so 200 calls of Next and 200 of Previous go out back to back. Messages
  // from one sender keep their order, so the ping's reply shows that the 400 before it have been
  // handed on.
  auto burst = std::async(std::launch::async, [&] {
    for (const char* name : {"Next", "Previous"}) {
      const QDBusMessage message = QDBusMessage::createMethodCall(
          RemoteControlService::serviceName(), RemoteControlService::objectPath(),
          RemoteControlService::interfaceName(), QString::fromLatin1(name));
      for (int i = 0; i < sent; ++i) client.send(message);
    }
    const QDBusMessage after = QDBusMessage::createMethodCall(RemoteControlService::serviceName(),
                                                              QStringLiteral("/barrier"), QString(),
                                                              QStringLiteral("Ping"));
    return client.call(after, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
  });
  // Waiting on the future turns no events, so the calls pile up unserved. The ten seconds outlast
  // the ping's five, and get() is reached only when the result is ready.
  const bool handedOn =
      burst.wait_for(std::chrono::seconds(10)) == std::future_status::ready && burst.get();
  // The barrier is taken off the bus and its thread ended before the result is asserted: a failed
  // ASSERT leaves the function, and destroying a QThread that still runs aborts the program.
  served.unregisterObject(QStringLiteral("/barrier"));
  barrierThread.quit();
  barrierThread.wait();
  ASSERT_TRUE(handedOn);
  ASSERT_TRUE(test::pollEventLoop([&] { return handler.commands.size() >= 2; }));
  // Both commands are there by now. The condition never holds, so the loop turns for the full 50
  // ms and a call that was not folded has time to show up as a third command.
  test::pollEventLoop([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(handler.commands, (std::vector<std::string>{"next", "previous"}))
      << "each method once however often it was called, in the order of the first calls";
}

TEST_F(RemoteControlServiceTest, EachMethodReachesItsCommandFromTheEventLoop) {
  remote.setHandler(&handler);
  for (const char* name : {"PlayPause", "Next", "Previous", "NextPlayer", "OpenMenu"}) {
    EXPECT_EQ(method(name).type(), QDBusMessage::ReplyMessage) << name;
  }
  // OpenMenu is called last, so waiting for its count gives the four commands before it their turn
  // as well.
  EXPECT_TRUE(test::pollEventLoop([&] { return menusOpened == 1; }));
  EXPECT_EQ(handler.commands,
            (std::vector<std::string>{"playPause", "next", "previous", "nextPlayer"}));

  // Neither refused call may leave a command behind; the count of four checked further down covers
  // them too.
  EXPECT_EQ(method("Explode").type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(call(RemoteControlService::interfaceName(), QStringLiteral("Next"), {42}).type(),
            QDBusMessage::ErrorMessage)
      << "arguments where none are taken";

  // Before the program has set its handler, or after it has gone, calls find nobody.
  remote.setHandler(nullptr);
  // Without a handler the call is still answered as a success, so the reply cannot show that
  // nothing ran. Instead the test waits 100 ms for a fifth command that must not come.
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
    // Waiting for the count is what keeps the calls apart: a second Next sent while the first was
    // still queued would be folded into it, and the count would fall behind.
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
  QVariantMap expected;
  for (const char* name : {"Player", "Title", "Artist", "Album", "Text", "State"}) {
    expected.insert(QString::fromLatin1(name), QString());
  }
  // The display is given to the service when it is made and not by the handler, so it has its
  // value from the start.
  expected.insert(QStringLiteral("Display"), QStringLiteral(":7"));
  // The map arrives as a QDBusArgument still to be unpacked, hence qdbus_cast and not a plain
  // variant conversion.
  EXPECT_EQ(qdbus_cast<QVariantMap>(all.arguments().value(0)), expected)
      << "all empty but the display while the program has set no handler";

  remote.setHandler(&handler);
  const QDBusMessage title = properties("Get", {interface, QStringLiteral("Title")});
  ASSERT_EQ(title.type(), QDBusMessage::ReplyMessage);
  // Get returns its value inside a D-Bus variant, so the string has to be taken out of the
  // QDBusVariant first.
  EXPECT_EQ(title.arguments().value(0).value<QDBusVariant>().variant().toString(),
            QStringLiteral("Evening Sine in A"));
  const QDBusMessage player = properties("Get", {interface, QStringLiteral("Player")});
  EXPECT_EQ(player.arguments().value(0).value<QDBusVariant>().variant().toString(),
            QStringLiteral("mpv"));

  EXPECT_EQ(properties("Get", {interface, QStringLiteral("Volume")}).type(),
            QDBusMessage::ErrorMessage);
  // The call is well formed and names a real property, so only writing can be at fault. The
  // error's name tells that refusal from one for an unknown property or wrong arguments.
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
  // Matched as text and not parsed, so spelling and quoting must agree exactly. A method tag that
  // closes at once also declares no arguments.
  for (const char* part :
       {"<interface name=\"org.lyrabar.Lyrabar\">", "<method name=\"OpenMenu\"/>",
        "<method name=\"PlayPause\"/>", "<method name=\"Next\"/>", "<method name=\"Previous\"/>",
        "<method name=\"NextPlayer\"/>", "<interface name=\"org.freedesktop.DBus.Properties\">"}) {
    EXPECT_TRUE(xml.contains(QLatin1String(part))) << part << "\n" << xml.toStdString();
  }
  // Each property says whether PropertiesChanged tells it; only the display never changes.
  const QString annotated = QStringLiteral(
      "<property name=\"%1\" type=\"s\" access=\"read\">\n"
      "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"%2\"/>");
  // The pattern spans the line break and indentation, so the annotation must stand directly inside
  // its own property. Searching for the two apart would let one property's annotation pass for
  // another's.
  for (const char* name : {"Player", "Title", "Artist", "Album", "Text", "State"}) {
    EXPECT_TRUE(xml.contains(annotated.arg(QLatin1String(name), QStringLiteral("true")))) << name;
  }
  EXPECT_TRUE(xml.contains(annotated.arg(QStringLiteral("Display"), QStringLiteral("const"))));
}

TEST_F(RemoteControlServiceTest, ValuesThatChangeAreSignalledOnceEachAndNothingElseIs) {
  std::vector<QVariantMap> told;
  // The tap has to listen before the handler is set, or the first signal could be missed.
  DBusSignalTap tap(
      client, RemoteControlService::serviceName(), RemoteControlService::objectPath(),
      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
      [&](const QDBusMessage& signal) {
        // The signal carries the interface, a map of changed values and a list of names whose new
        // values are withheld. The list must stay empty, so a listener never has to ask again.
        const QVariantList arguments = signal.arguments();
        EXPECT_EQ(arguments.value(0).toString(), RemoteControlService::interfaceName());
        EXPECT_TRUE(arguments.value(2).toStringList().isEmpty()) << "values, not names";
        told.push_back(qdbus_cast<QVariantMap>(arguments.value(1)));
      });

  // The program comes up: every value it has is new.
  remote.setHandler(&handler);
  ASSERT_TRUE(test::pollEventLoop([&] { return told.size() == 1; }));
  // Five values and not seven: the album was empty before and still is, and the display has not
  // changed.
  EXPECT_EQ(told[0], (QVariantMap{{QStringLiteral("Player"), QStringLiteral("mpv")},
                                  {QStringLiteral("Title"), QStringLiteral("Evening Sine in A")},
                                  {QStringLiteral("Artist"), QStringLiteral("Test Tones")},
                                  {QStringLiteral("Text"),
                                   QString::fromUtf8("Evening Sine in A \u2014 Test Tones")},
                                  {QStringLiteral("State"), QStringLiteral("Playing")}}));

  // Told of no change, it sends nothing: the next signal is the next change alone.
  remote.valuesMayHaveChanged();
  // Turning the loop keeps this notice apart from the next, which would otherwise be folded into
  // it. A signal wrongly sent here would take the place of told[1] and fail the comparison below.
  test::pollEventLoop([] { return false; }, std::chrono::milliseconds(20));
  handler.state = "Paused";
  remote.valuesMayHaveChanged();
  ASSERT_TRUE(test::pollEventLoop([&] { return told.size() == 2; }));
  EXPECT_EQ(told[1], (QVariantMap{{QStringLiteral("State"), QStringLiteral("Paused")}}));

  // A burst of changes before the loop turns is one signal with the values as they end.
  handler.title = "t3.mp3";
  // The notice carries no values, so "t3.mp3", replaced before the loop turns, must never be told.
  remote.valuesMayHaveChanged();
  handler.title = "Second Tone";
  handler.text = "Second Tone";
  remote.valuesMayHaveChanged();
  remote.valuesMayHaveChanged();
  ASSERT_TRUE(test::pollEventLoop([&] { return told.size() == 3; }));
  EXPECT_EQ(told[2], (QVariantMap{{QStringLiteral("Title"), QStringLiteral("Second Tone")},
                                  {QStringLiteral("Text"), QStringLiteral("Second Tone")}}));

  // The player quits: what it showed goes, and the emptied values are told.
  handler.player = handler.title = handler.artist = handler.text = handler.state = "";
  // Setting the same handler again also has its values compared afresh, so no separate notice is
  // given.
  remote.setHandler(&handler);
  ASSERT_TRUE(test::pollEventLoop([&] { return told.size() == 4; }));
  // QVariantMap sorts its keys, which fixes this order. The album is missing because it was empty
  // all along.
  EXPECT_EQ(told[3].keys(), (QStringList{QStringLiteral("Artist"), QStringLiteral("Player"),
                                         QStringLiteral("State"), QStringLiteral("Text"),
                                         QStringLiteral("Title")}));
}

}  // namespace
}  // namespace platform
