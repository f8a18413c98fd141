/*
 * Runs the bridge against fake players on the session bus and checks which player it follows and
 * what it posts about it. A table of cases covers how one player's properties become the payload
 * of a post; the other tests change, flood, add and remove players and watch the order of the
 * posts. The fixture's log of posts is the shared state, so an index into it counts from the start
 * of the test or from the last clear. Silence can't be waited for, so where nothing should be
 * posted, the tests let the noise arrive first, then make a change that is posted and check the
 * count or the contents.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDBusVariant>
#include <QList>
#include <ostream>

#include "BridgeFixture.h"

namespace platform::test {
namespace {

// Wraps the value in two D-Bus variants, one inside the other, so a reader that unwraps a single
// level would still find a variant and not the text.
QVariant nestedVariant(const QVariant& value) {
  return QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(value))));
}

// Counts pieces, not bytes: kSmile repeated 1001 times is 1001 code points, but 4004 bytes of
// UTF-8.
std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// One player's properties and the whole payload they should give. The payload is compared as a
// whole, so a key too many fails a case just as a missing one does.
struct PayloadCase {
  const char* label;
  QVariantMap properties;
  Dictionary expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PayloadCase. A failure then names the case by its label.
void PrintTo(const PayloadCase& c, std::ostream* out) {
  *out << c.label;
}

class PayloadTest : public BridgeFixture, public ::testing::WithParamInterface<PayloadCase> {};

TEST_P(PayloadTest, MapsThePlayerAndLeavesOutWhatIsAbsent) {
  FakeMprisPlayer fake(busName("payload"), GetParam().properties);
  ASSERT_TRUE(fake.onBus());
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  // The wait is satisfied by one post or more; this makes it exactly one, so a single answer must
  // not be posted in parts.
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].center, "distributed");
  EXPECT_EQ(posts[0].name, "com.apple.iTunes.playerInfo");
  // A post without any payload fails here too, as an empty optional equals no dictionary.
  EXPECT_EQ(posts[0].userInfo, GetParam().expected);
}

const std::string kSmile = "\xF0\x9F\x98\x80";  // one code point, a surrogate pair in UTF-16

// Values that can't be read as text leave their key out: in OddTypesReadWhereSensible the number
// 42 becomes "42", while the map given as album and the boolean given as stream title vanish. In a
// list only the unreadable item is dropped, so Ann, 7 and a map give "Ann, 7". The limit on length
// is 1000 code points: of 1001 smiles 1000 stay, and 999 letters plus a smile fill it exactly,
// which cuts the "zz" after them.
INSTANTIATE_TEST_SUITE_P(
    Cases, PayloadTest,
    ::testing::Values(
        PayloadCase{"FullTrack",
                    {{"PlaybackStatus", "Playing"},
                     {"Metadata", QVariantMap{{"xesam:title", "Song"},
                                              {"xesam:artist", QStringList{"Ann", "Bob"}},
                                              {"xesam:album", "Disc"}}}},
                    {{"Player State", "Playing"},
                     {"Name", "Song"},
                     {"Artist", "Ann, Bob"},
                     {"Album", "Disc"}}},
        PayloadCase{
            "PausedTitleOnly",
            {{"PlaybackStatus", "Paused"}, {"Metadata", QVariantMap{{"xesam:title", "Song"}}}},
            {{"Player State", "Paused"}, {"Name", "Song"}}},
        PayloadCase{
            "NothingButAStatus", {{"PlaybackStatus", "Stopped"}}, {{"Player State", "Stopped"}}},
        PayloadCase{"UnknownStatusReadsAsStopped",
                    {{"PlaybackStatus", "Buffering"}},
                    {{"Player State", "Stopped"}}},
        PayloadCase{
            "StreamTitle",
            {{"PlaybackStatus", "Playing"},
             {"Metadata",
              QVariantMap{{"xesam:title", "Radio One"}, {"vlc:nowplaying", "Band - Tune"}}}},
            {{"Player State", "Playing"}, {"Name", "Radio One"}, {"Stream Title", "Band - Tune"}}},
        // Empty texts stay as the player gave them, but for the stream title: an empty one
        // would put an empty title on the panel in place of the station's name.
        PayloadCase{"EmptyTextsStayButAnEmptyStreamTitleIsAbsent",
                    {{"PlaybackStatus", "Playing"},
                     {"Metadata", QVariantMap{{"xesam:title", ""},
                                              {"xesam:artist", QStringList{"", ""}},
                                              {"xesam:album", ""},
                                              {"vlc:nowplaying", ""}}}},
                    {{"Player State", "Playing"}, {"Name", ""}, {"Artist", ""}, {"Album", ""}}},
        PayloadCase{"ControlCharactersShowAsSpaces",
                    {{"PlaybackStatus", "Playing"},
                     {"Metadata", QVariantMap{{"xesam:title", "Song\r\nPart Two"},
                                              {"xesam:artist", QStringList{"Ann\tand Bob"}},
                                              {"vlc:nowplaying", "Band -\x1b Tune"}}}},
                    {{"Player State", "Playing"},
                     {"Name", "Song Part Two"},
                     {"Artist", "Ann and Bob"},
                     {"Stream Title", "Band -  Tune"}}},
        PayloadCase{"OddTypesReadWhereSensible",
                    {{"PlaybackStatus", nestedVariant("Paused")},
                     {"Metadata", QVariantMap{{"xesam:title", 42},
                                              {"xesam:artist", nestedVariant(QStringList{"Ann"})},
                                              {"xesam:album", QVariantMap{{"name", "Disc"}}},
                                              {"vlc:nowplaying", true}}}},
                    {{"Player State", "Paused"}, {"Name", "42"}, {"Artist", "Ann"}}},
        PayloadCase{
            "ArraysAndBytesWhereTextExpected",
            {{"PlaybackStatus", "Playing"},
             {"Metadata", QVariantMap{{"xesam:title", QStringList{"Side A", "Side B"}},
                                      {"xesam:artist", QVariantList{"Ann", 7, QVariantMap{}}},
                                      {"xesam:album", QByteArray("Disc\0", 5)}}}},
            {{"Player State", "Playing"},
             {"Name", "Side A, Side B"},
             {"Artist", "Ann, 7"},
             {"Album", "Disc"}}},
        // The program reads only local covers; which those are is its business.
        PayloadCase{"ArtworkOfALocalFile",
                    {{"PlaybackStatus", "Paused"},
                     {"Metadata", QVariantMap{{"xesam:title", "Song"},
                                              {"mpris:artUrl", "file:///music/A%20B/cover.jpg"}}}},
                    {{"Player State", "Paused"},
                     {"Name", "Song"},
                     {"Artwork URL", "file:///music/A%20B/cover.jpg"}}},
        PayloadCase{"ArtworkOnTheNetwork",
                    {{"PlaybackStatus", "Playing"},
                     {"Metadata", QVariantMap{{"xesam:title", "Song"},
                                              {"mpris:artUrl", "http://img.example/c.png?s=1"}}}},
                    {{"Player State", "Playing"},
                     {"Name", "Song"},
                     {"Artwork URL", "http://img.example/c.png?s=1"}}},
        PayloadCase{"OverLongTextsCutAtACodePoint",
                    {{"PlaybackStatus", "Playing"},
                     {"Metadata",
                      QVariantMap{{"xesam:title", QString::fromStdString(repeated(kSmile, 1001))},
                                  {"xesam:album",
                                   QString::fromStdString(repeated("a", 999) + kSmile + "zz")}}}},
                    {{"Player State", "Playing"},
                     {"Name", repeated(kSmile, 1000)},
                     {"Album", repeated("a", 999) + kSmile}}}),
    [](const ::testing::TestParamInfo<PayloadCase>& info) {
      // The label becomes part of the test's name, so it must be unique and hold only letters,
      // digits and underscores.
      return std::string(info.param.label);
    });

using FollowTest = BridgeFixture;

TEST_F(FollowTest, PostsWhenStatusOrTrackChangesAndNotOtherwise) {
  FakeMprisPlayer fake(busName("changes"), player("Playing", track("One", {"Ann"})));
  startBridge();
  ASSERT_TRUE(waitForPosts(1));

  fake.change({{"PlaybackStatus", "Paused"}});
  ASSERT_TRUE(waitForPosts(2));
  // The signal carried the status alone; title and artist come from what the bridge already knew
  // of the player.
  EXPECT_EQ(playerInfos()[1],
            (Dictionary{{"Player State", "Paused"}, {"Name", "One"}, {"Artist", "Ann"}}));

  // Nothing the panel shows: the same values again, the position, the volume.
  fake.announce(player("Paused", track("One", {"Ann"})));
  fake.change({{"Position", qlonglong(5000000)}});
  fake.change({{"Volume", 0.5}});
  // Signals from one sender arrive in order, so this one comes after the noise.
  fake.change({{"Metadata", track("Two")}});
  ASSERT_TRUE(waitForPosts(3));
  // Had the repeated values, the position or the volume caused a post, it would have come before
  // that of track Two and made the count higher.
  ASSERT_EQ(posts.size(), 3u);
  EXPECT_EQ(playerInfos()[2], info("Paused", "Two"));

  // A player may only say that its metadata is stale; the bridge asks again.
  fake.set({{"Metadata", track("Three")}});
  // Names the property without its value, so the title can only come from a new fetch. It has to
  // be stored before this signal goes out, or the fetch could still be answered with Two.
  fake.announce({}, {"Metadata"});
  ASSERT_TRUE(waitForPosts(4));
  EXPECT_EQ(playerInfos()[3], info("Paused", "Three"));
}

// A player that changes faster than anyone can read: the news is folded, the first at once and
// the latest at the end, and once the player falls quiet nothing more is posted or waits.
TEST_F(FollowTest, AFloodOfChangesIsFoldedIntoTheLatest) {
  FakeMprisPlayer fake(busName("flood"), player("Playing", track("Step 0")));
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  constexpr int kSteps = 500;
  for (int step = 1; step <= kSteps; ++step) {
    fake.announce({{"Metadata", track(QStringLiteral("Step %1").arg(step))}});
    // Seeks are mixed in, so the bridge gets two signals a step, 1000 in all.
    fake.seeked(step * 1000);
  }
  // The number in the title has to match kSteps.
  const Dictionary latest = info("Playing", "Step 500");
  ASSERT_TRUE(pollEventLoop([&] { return playerInfos().back() == latest; }));
  // However slow the machine, the changes came in far fewer intervals than there are changes.
  EXPECT_LT(posts.size(), std::size_t(kSteps / 10)) << "one post a change";
  // From here on every signal of the flood has been handled, so what is still to come can only be
  // news the bridge is holding back: at most one post.
  settle(fake);
  const std::size_t folded = posts.size();
  ASSERT_TRUE(pollEventLoop([&] { return !bridge->holdsNews(); })) << "news waits for good";
  EXPECT_LE(posts.size(), folded + 1);
  EXPECT_EQ(playerInfos().back(), latest);
}

TEST_F(FollowTest, EndsTheApplicationWhenTheFollowedPlayerQuitsAndHandsOver) {
  auto followed =
      std::make_unique<FakeMprisPlayer>(busName("alpha"), player("Playing", track("A")));
  FakeMprisPlayer other(busName("beta"), player("Paused", track("B")));
  auto bystander =
      std::make_unique<FakeMprisPlayer>(busName("gamma"), player("Paused", track("C")));
  startBridge();
  // Which player answers first is not fixed, so others may be posted before A. The test waits for
  // A to be the latest and then clears the log, so that later indexes are certain.
  ASSERT_TRUE(pollEventLoop(
      [&] { return !playerInfos().empty() && playerInfos().back() == info("Playing", "A"); }));
  posts.clear();

  // A player not followed comes and goes unremarked.
  bystander.reset();
  // News of a name's owner comes from the bus itself, not from the player that left, so it is the
  // bus that is pinged here.
  drainBus();
  followed->change({{"Metadata", track("A2")}});
  ASSERT_TRUE(waitForPosts(1));
  // A post about the bystander's leaving would have come first and made this two.
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(playerInfos()[0], info("Playing", "A2"));
  posts.clear();

  const auto application = bridge->applicationWithBundleIdentifier("com.apple.iTunes");
  ASSERT_TRUE(application);
  EXPECT_TRUE(application->isRunning());

  followed->quit();
  ASSERT_TRUE(waitForPosts(2));
  // The end of the old player is posted before the state of the next one; the other way round, the
  // termination would seem to be about the player just taken up.
  EXPECT_EQ(posts[0].center, "workspace");
  EXPECT_EQ(posts[0].name, "NSWorkspaceDidTerminateApplicationNotification");
  EXPECT_EQ(posts[0].userInfo, (Dictionary{{"NSApplicationBundleIdentifier", "com.apple.iTunes"}}));
  EXPECT_EQ(posts[1].center, "distributed");
  EXPECT_EQ(posts[1].userInfo, info("Paused", "B"));
  // The object made for the player that left knows it has gone, without asking anyone.
  EXPECT_FALSE(application->isRunning());
  EXPECT_EQ(application->playerState(), kPlayerStateStopped);
  // The fake's counters can still be read after it quits, as the object lives until the end of the
  // test. The one call is the bridge's first question.
  EXPECT_EQ(followed->callCount("GetAll"), 1);

  other.quit();
  ASSERT_TRUE(waitForPosts(3));
  EXPECT_EQ(posts[2].name, "NSWorkspaceDidTerminateApplicationNotification");
  EXPECT_EQ(bridge->applicationWithBundleIdentifier("com.apple.iTunes"), nullptr);
}

TEST_F(FollowTest, FilterFollowsTheNamedPlayerAndItsInstancesOnly) {
  // Both others play, and would be followed but for the filter.
  FakeMprisPlayer vlc(busName("vlc"), player("Playing", track("V")));
  // Shares the first letters of the filter but is another player: "mpv" must match
  // "mpv.instance42", where a dot follows, and not "mpvx".
  FakeMprisPlayer lookalike(busName("mpvx"), player("Playing", track("X")));
  FakeMprisPlayer instance(busName("mpv.instance42"), player("Paused", track("M")));
  startBridge("mpv");
  ASSERT_TRUE(waitForPosts(1));
  EXPECT_EQ(playerInfos()[0], info("Paused", "M"));

  vlc.change({{"Metadata", track("V2")}});
  // Order holds only among the messages of one sender. Without this wait, the change made by the
  // instance could overtake that of vlc, and the count below would prove nothing.
  drain(vlc.busName());
  instance.change({{"PlaybackStatus", "Playing"}});
  ASSERT_TRUE(waitForPosts(2));
  EXPECT_EQ(posts.size(), 2u);
  EXPECT_EQ(playerInfos()[1], info("Playing", "M"));
}

TEST_F(FollowTest, FilterWithNoSuchPlayerFindsNothing) {
  FakeMprisPlayer vlc(busName("vlc"), player("Playing", track("V")));
  startBridge("mpv");
  EXPECT_EQ(bridge->applicationWithBundleIdentifier("com.apple.iTunes"), nullptr);
}

TEST_F(FollowTest, PrefersAPlayingPlayerOverAMoreRecentOne) {
  FakeMprisPlayer first(busName("first"), player("Playing", track("F")));
  FakeMprisPlayer second(busName("second"), player("Paused", track("S")));
  startBridge();
  // A change made before the first answer would be folded into it and not count as activity, which
  // the steps below depend on.
  ASSERT_TRUE(waitUntilAsked(first) && waitUntilAsked(second));
  ASSERT_TRUE(
      pollEventLoop([&] { return bridge->followedPlayer() == first.busName() && !posts.empty(); }));
  EXPECT_EQ(playerInfos().back(), info("Playing", "F"));

  // Both paused: the one that did something last.
  first.change({{"PlaybackStatus", "Paused"}});
  // These waits look at the latest payload and not at a count, since the number of posts at the
  // start depends on which player answers first.
  ASSERT_TRUE(pollEventLoop([&] { return playerInfos().back() == info("Paused", "F"); }));
  second.change({{"Metadata", track("S2")}});
  ASSERT_TRUE(pollEventLoop([&] { return playerInfos().back() == info("Paused", "S2"); }));
  EXPECT_EQ(bridge->followedPlayer(), second.busName());

  // Playing wins over having been active more recently.
  first.change({{"PlaybackStatus", "Playing"}});
  ASSERT_TRUE(pollEventLoop([&] { return playerInfos().back() == info("Playing", "F"); }));
  second.change({{"Metadata", track("S3")}});
  // Makes sure the bridge has heard of S3 before F2 is sent, so that its absence below means it
  // was passed over and not merely late.
  drain(second.busName());
  first.change({{"Metadata", track("F2")}});
  ASSERT_TRUE(pollEventLoop([&] { return playerInfos().back() == info("Playing", "F2"); }));
  for (const Dictionary& seen : playerInfos()) EXPECT_NE(seen.text("Name"), "S3");
}

TEST_F(FollowTest, APlayerArrivingLaterTakesOverWhenPlaying) {
  FakeMprisPlayer early(busName("early"), player("Paused", track("E")));
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  // Joins the bus after the bridge has started, so the bridge can learn of it only from the news
  // that its name has an owner.
  FakeMprisPlayer late(busName("late"), player("Playing", track("L")));
  ASSERT_TRUE(waitForPosts(2));
  EXPECT_EQ(playerInfos()[1], info("Playing", "L"));
  EXPECT_EQ(bridge->followedPlayer(), late.busName());
  // Its signals are known to be its own, though it came after the bridge had listed the bus.
  late.change({{"PlaybackStatus", "Paused"}});
  ASSERT_TRUE(waitForPosts(3));
  EXPECT_EQ(playerInfos()[2], info("Paused", "L"));
}

}  // namespace
}  // namespace platform::test
