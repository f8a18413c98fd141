/*
 * Tests which of several players on the bus MprisBridge follows and which it offers, under the
 * automatic rule, a choice, a player fixed at start and a list of ignored ones. The tests put fake
 * players on the bus, start the bridge, then compare its queries and the notifications gathered in
 * posts. News travels over the bus, so they poll for what should happen, and settle or drain the
 * players before asserting that something did not.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "BridgeFixture.h"

namespace platform {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlayerChoice. Without it a failed comparison would show the choices as raw bytes.
void PrintTo(const ApplicationFactory::PlayerChoice& choice, std::ostream* out) {
  *out << choice.name << " (" << choice.identity << ")";
}

// Vectors of choices are compared from inside the standard library, which finds this operator only
// through the type's own namespace; in the unnamed namespace below it would not be seen.
bool operator==(const ApplicationFactory::PlayerChoice& a,
                const ApplicationFactory::PlayerChoice& b) {
  return a.name == b.name && a.identity == b.identity;
}

namespace test {
namespace {

class ChoiceTest : public BridgeFixture {
 protected:
  // Posted when the followed player ends and no other takes its place.
  static constexpr const char* kEnded = "NSWorkspaceDidTerminateApplicationNotification";

  bool lastPostIs(const char* name) const { return !posts.empty() && posts.back().name == name; }
  // Compares the contents of the newest post only, not its name or centre. With no posts yet it is
  // false, so it can be polled from the start.
  bool lastInfoIs(const Dictionary& expected) const {
    return !posts.empty() && posts.back().userInfo == expected;
  }
};

// The instance suffix is dropped, so vlc.instance7389 and vlc.instance12 make one entry, "vlc",
// with the identity that only the first of them gives. The list is expected in order of name, not
// of arrival, and a player without an Identity is listed with an empty one.
TEST_F(ChoiceTest, ListsEachPlayerOnceByItsLastingNameWithTheNameItGivesItself) {
  FakeMprisPlayer vlc(busName("vlc.instance7389"), player("Paused", track("V")));
  vlc.setRoot({{"Identity", "VLC media player"}});
  FakeMprisPlayer vlcAgain(busName("vlc.instance12"), player("Paused", track("W")));
  FakeMprisPlayer mpv(busName("mpv"), player("Playing", track("M")));
  mpv.setRoot({{"Identity", "mpv Media Player"}});
  FakeMprisPlayer quiet(busName("quiet"), player("Stopped", {}));
  startBridge();
  for (const FakeMprisPlayer* fake : {&vlc, &vlcAgain, &mpv, &quiet}) settle(*fake);

  using Choice = ApplicationFactory::PlayerChoice;
  EXPECT_EQ(bridge->availablePlayers(),
            (std::vector<Choice>{
                {"mpv", "mpv Media Player"}, {"quiet", ""}, {"vlc", "VLC media player"}}));
  // The only one of the four that is playing.
  EXPECT_EQ(bridge->followedPlayerName(), "mpv");
  EXPECT_EQ(bridge->chosenPlayer(), std::nullopt);
  EXPECT_EQ(bridge->fixedPlayer(), std::nullopt);
}

TEST_F(ChoiceTest, LeavesOutAProxyAndKeepsPlayersOfOneIdentityApart) {
  FakeMprisPlayer mpv(busName("mpv"), player("Paused", track("M")));
  mpv.setRoot({{"Identity", "mpv"}});
  FakeMprisPlayer other(busName("io.mpv"), player("Paused", track("O")));
  other.setRoot({{"Identity", "mpv"}});
  // The proxy shows the same player again, playing, and would otherwise be followed first.
  FakeMprisPlayer proxy(busName("playerctld"), player("Playing", track("M")));
  proxy.setRoot({{"Identity", "mpv"}});
  startBridge();
  for (const FakeMprisPlayer* fake : {&mpv, &other}) settle(*fake);
  drain(proxy.busName());

  using Choice = ApplicationFactory::PlayerChoice;
  // The name tells players apart, not the identity: both entries say "mpv" for the latter and
  // still stay separate.
  EXPECT_EQ(bridge->availablePlayers(), (std::vector<Choice>{{"io.mpv", "mpv"}, {"mpv", "mpv"}}));
  EXPECT_NE(bridge->followedPlayerName(), "playerctld");
  // A count of zero shows that the proxy is left out before its properties are read, not filtered
  // out afterwards.
  EXPECT_EQ(proxy.callCount(QStringLiteral("GetAll")), 0) << "not even asked";
}

TEST_F(ChoiceTest, FollowsTheChosenPlayerOnlyAndTheAutomaticRuleAgainWhenUnchosen) {
  FakeMprisPlayer playing(busName("playing"), player("Playing", track("P")));
  // Held by pointer so that it can leave the bus in the middle of the test. It is chosen below as
  // "chosen", without its instance suffix.
  auto chosen =
      std::make_unique<FakeMprisPlayer>(busName("chosen.instance1"), player("Paused", track("C")));
  startBridge();
  ASSERT_TRUE(pollEventLoop([&] { return lastInfoIs(info("Playing", "P")); }));

  bridge->setChosenPlayer("chosen");
  // The followed name changes before setChosenPlayer() returns; the post with the player's state
  // is waited for separately.
  EXPECT_EQ(bridge->followedPlayerName(), "chosen");
  EXPECT_EQ(bridge->chosenPlayer(), "chosen");
  ASSERT_TRUE(pollEventLoop([&] { return lastInfoIs(info("Paused", "C")); }));
  // The other one playing on does not take over.
  playing.change({{"Metadata", track("P2")}});
  drain(playing.busName());
  EXPECT_TRUE(lastInfoIs(info("Paused", "C")));

  // Gone, it leaves no player at all until it comes back, under any instance name.
  chosen.reset();
  ASSERT_TRUE(pollEventLoop([&] { return lastPostIs(kEnded); }));
  EXPECT_EQ(bridge->applicationWithBundleIdentifier("com.apple.iTunes"), nullptr);
  EXPECT_EQ(bridge->followedPlayerName(), std::nullopt);
  FakeMprisPlayer back(busName("chosen.instance2"), player("Playing", track("C2")));
  ASSERT_TRUE(pollEventLoop([&] { return lastInfoIs(info("Playing", "C2")); }));

  bridge->setChosenPlayer(std::nullopt);
  // Both players are playing at this point, so the pause leaves the automatic rule one clear
  // candidate.
  back.change({{"PlaybackStatus", "Paused"}});
  ASSERT_TRUE(pollEventLoop([&] { return lastInfoIs(info("Playing", "P2")); }));
  EXPECT_EQ(bridge->followedPlayerName(), "playing");
}

TEST_F(ChoiceTest, ChoosingAPlayerThatIsNotThereEndsTheFollowedOne) {
  FakeMprisPlayer playing(busName("playing"), player("Playing", track("P")));
  startBridge();
  ASSERT_TRUE(waitForPosts(1));
  bridge->setChosenPlayer("absent");
  // Checked without running the event loop: the end has to be posted before setChosenPlayer()
  // returns.
  ASSERT_TRUE(lastPostIs(kEnded));
  EXPECT_EQ(posts.back().center, "workspace");
  EXPECT_EQ(bridge->applicationWithBundleIdentifier("com.apple.iTunes"), nullptr);
  // A blank name is no choice.
  bridge->setChosenPlayer(" ");
  EXPECT_EQ(bridge->chosenPlayer(), std::nullopt);
  ASSERT_TRUE(pollEventLoop([&] { return lastInfoIs(info("Playing", "P")); }));
}

TEST_F(ChoiceTest, AChoiceMadeBeforeTheBridgeHoldsFromTheFirstPost) {
  FakeMprisPlayer playing(busName("playing"), player("Playing", track("P")));
  FakeMprisPlayer chosen(busName("chosen"), player("Paused", track("C")));
  // The choice goes in through the constructor, so there is no moment at which the automatic rule
  // could pick the playing one. The empty argument before it is the player fixed at start.
  bridge = std::make_unique<MprisBridge>(QDBusConnection::sessionBus(), distributed, workspace,
                                         std::nullopt, "chosen");
  ASSERT_TRUE(waitForPosts(1));
  // Both players get time to be heard before the posts are counted, otherwise a late post about
  // the playing one would go unnoticed.
  settle(playing);
  settle(chosen);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(playerInfos()[0], info("Paused", "C"));
}

TEST_F(ChoiceTest, ThePlayerNamedAtStartWinsOverAnyChoice) {
  FakeMprisPlayer mpv(busName("mpv"), player("Paused", track("M")));
  FakeMprisPlayer vlc(busName("vlc"), player("Playing", track("V")));
  // The full bus name is accepted here and reported in its short form, "mpv"; a later test passes
  // the short form itself.
  startBridge("org.mpris.MediaPlayer2.mpv");
  ASSERT_TRUE(waitForPosts(1));
  EXPECT_EQ(bridge->fixedPlayer(), "mpv");

  bridge->setChosenPlayer("vlc");
  // The choice is remembered but has no effect while a player is fixed: vlc's change below adds no
  // post.
  EXPECT_EQ(bridge->chosenPlayer(), "vlc");
  vlc.change({{"Metadata", track("V2")}});
  drain(vlc.busName());
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(bridge->followedPlayerName(), "mpv");
  settle(mpv);
  // With a fixed player nothing else is offered, although vlc is on the bus too.
  ASSERT_EQ(bridge->availablePlayers().size(), 1u);
  EXPECT_EQ(bridge->availablePlayers()[0].name, "mpv");
}

TEST_F(ChoiceTest, AnIgnoredPlayerIsNeitherFollowedNorOfferedButStaysSeen) {
  FakeMprisPlayer browser(busName("chromium.instance42"), player("Playing", track("Ad")));
  browser.setRoot({{"Identity", "Chromium"}});
  FakeMprisPlayer mpv(busName("mpv"), player("Paused", track("M")));
  startBridge();
  for (const FakeMprisPlayer* fake : {&browser, &mpv}) settle(*fake);
  ASSERT_EQ(bridge->followedPlayerName(), "chromium") << "playing, so followed first";

  bridge->setIgnoredPlayers({"chromium"});
  // The move to mpv and the post about it happen within the call, with no turn of the event loop,
  // as mpv's state is already known from settling.
  EXPECT_EQ(bridge->followedPlayerName(), "mpv");
  EXPECT_TRUE(lastInfoIs(Dictionary{{"Player State", "Paused"}, {"Name", "M"}}));
  using Choice = ApplicationFactory::PlayerChoice;
  EXPECT_EQ(bridge->availablePlayers(), (std::vector<Choice>{{"mpv", ""}}));
  // Ignoring takes a player out of availablePlayers() but not out of playersSeen(), so it can
  // still be named to lift the ignoring.
  EXPECT_EQ(bridge->playersSeen(), (std::vector<Choice>{{"chromium", "Chromium"}, {"mpv", ""}}));

  // Seen this session even once it has gone.
  browser.quit();
  drainBus();
  EXPECT_EQ(bridge->playersSeen(), (std::vector<Choice>{{"chromium", "Chromium"}, {"mpv", ""}}));
  mpv.quit();
  ASSERT_TRUE(pollEventLoop([&] { return lastPostIs(kEnded); }));
  EXPECT_EQ(bridge->followedPlayerName(), std::nullopt);

  // Back without an instance suffix, it still matches the ignored "chromium", which also covered
  // chromium.instance42.
  FakeMprisPlayer back(busName("chromium"), player("Playing", track("Ad")));
  settle(back);
  EXPECT_EQ(bridge->followedPlayerName(), std::nullopt) << "ignored, it is not followed alone";
  // The new list replaces the old one, so an empty list ignores nobody, and the player already on
  // the bus is followed at once.
  bridge->setIgnoredPlayers({});
  EXPECT_EQ(bridge->followedPlayerName(), "chromium");
}

TEST_F(ChoiceTest, ThePlayerNamedAtStartIsFollowedEvenWhenIgnored) {
  FakeMprisPlayer mpv(busName("mpv"), player("Playing", track("M")));
  // Here mpv is both the fixed player and ignored from construction on. The setter below repeats
  // the ignoring on a running bridge, and being fixed has to win both times.
  bridge = std::make_unique<MprisBridge>(QDBusConnection::sessionBus(), distributed, workspace,
                                         "mpv", std::nullopt, std::make_shared<SteadyClock>(),
                                         std::vector<std::string>{"mpv"});
  settle(mpv);
  EXPECT_EQ(bridge->followedPlayerName(), "mpv");
  bridge->setIgnoredPlayers({"mpv"});
  EXPECT_EQ(bridge->followedPlayerName(), "mpv");
}

}  // namespace
}  // namespace test
}  // namespace platform
