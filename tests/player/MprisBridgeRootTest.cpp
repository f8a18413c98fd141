/*
 * Covers the name a player gives itself and the request to bring its window forward, both of which
 * rest on properties of the MPRIS root interface. A test sets those properties on the fake before
 * starting the bridge, then polls the application object until the name shows that the root answer
 * has come in. From there it changes the properties, stops the replies or asks for a raise, and
 * compares the calls counted by the fake. Root calls are counted apart from those to the Player
 * interface.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <ostream>

#include "BridgeFixture.h"
#include "platform/services/PlayerApplication.h"

namespace platform::test {
namespace {

// What players say of themselves on the root interface: their name and whether they can raise.
class RootTest : public BridgeFixture {
 protected:
  // Each call looks the object up again. Tests keep one result to see that its identity follows
  // later changes.
  std::shared_ptr<PlayerApplication> application() {
    return bridge->applicationWithBundleIdentifier("com.apple.iTunes");
  }
};

TEST_F(RootTest, IdentityIsThePlayersOwnNameOrAbsent) {
  struct Case {
    QVariantMap root;
    std::optional<std::string> identity;
  };
  const Case cases[] = {
      {{{"Identity", "Fake Player"}, {"CanRaise", true}}, "Fake Player"},
      {{{"CanRaise", true}}, std::nullopt},
      {{{"Identity", ""}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identity.value_or("(none)"));
    FakeMprisPlayer fake(busName("named"), player("Playing", track("Song")));
    fake.setRoot(c.root);
    startBridge();
    // An expected absent name looks the same before and after the answer, so the test cannot poll
    // for it and waits for the request instead.
    ASSERT_TRUE(pollEventLoop([&] { return fake.rootCallCount("GetAll") == 1; }));
    settle(fake);
    const auto followed = application();
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->identity(), c.identity);
    // The bridge goes before the fake leaves scope, so the next round starts with a new bridge and
    // a new player under the same name.
    bridge.reset();
  }
}

TEST_F(RootTest, IdentityFollowsTheRootInterfacesSignalsUntilThePlayerLeaves) {
  FakeMprisPlayer fake(busName("renamed"), player("Playing", track("Song")));
  fake.setRoot({{"Identity", "Old Name"}});
  startBridge();
  const auto followed = application();
  ASSERT_TRUE(followed);
  ASSERT_TRUE(pollEventLoop([&] { return followed->identity() == "Old Name"; }));

  fake.changeRoot({{"Identity", "New Name"}});
  EXPECT_TRUE(pollEventLoop([&] { return followed->identity() == "New Name"; }));

  // A player may only say that its name is stale; the bridge asks again.
  fake.setRoot({{"Identity", "Third Name"}});
  fake.announceRoot({}, {"Identity"});
  EXPECT_TRUE(pollEventLoop([&] { return followed->identity() == "Third Name"; }));
  // One call is the first look and one follows the stale notice; "New Name" came inside its signal
  // and cost none.
  EXPECT_EQ(fake.rootCallCount("GetAll"), 2);

  // The Player interface's signals say nothing of the name.
  fake.announce({{"Identity", "Wrong Interface"}});
  settle(fake);
  EXPECT_EQ(followed->identity(), "Third Name");

  fake.quit();
  ASSERT_TRUE(pollEventLoop([&] { return !followed->isRunning(); }));
  EXPECT_EQ(followed->identity(), std::nullopt);
}

TEST_F(RootTest, IdentityAsksNothingOfAPlayerThatHasStoppedAnswering) {
  FakeMprisPlayer fake(busName("hung"), player("Playing", track("Song")));
  fake.setRoot({{"Identity", "Hung Player"}});
  startBridge();
  const auto followed = application();
  ASSERT_TRUE(followed);
  ASSERT_TRUE(pollEventLoop([&] { return followed->identity() == "Hung Player"; }));

  fake.setReplies(FakeMprisPlayer::Replies::Never);
  const int calls = fake.callCount("Get") + fake.callCount("GetAll") + fake.rootCallCount("Get") +
                    fake.rootCallCount("GetAll");
  // This clock measures real time in milliseconds and hides the fixture's clock, which tests set
  // by hand.
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(followed->identity(), "Hung Player");
  EXPECT_LT(clock.elapsed(), 50);
  EXPECT_EQ(fake.callCount("Get") + fake.callCount("GetAll") + fake.rootCallCount("Get") +
                fake.rootCallCount("GetAll"),
            calls);
}

struct RaiseCase {
  const char* label;
  QVariantMap root;
  int raises;  // Raise calls that reach the player for each request
};

void PrintTo(const RaiseCase& c, std::ostream* out) {
  *out << c.label;
}

class RaiseTest : public RootTest, public ::testing::WithParamInterface<RaiseCase> {};

TEST_P(RaiseTest, RaisesOnlyAPlayerThatHasNotSaidItCannot) {
  FakeMprisPlayer fake(busName("raise"), player("Playing", track("Song")));
  QVariantMap root = GetParam().root;
  // Every case gets a name to wait for. Once "Raiser" can be read, the root properties have
  // arrived, and CanRaise with them if the case has it.
  root.insert("Identity", "Raiser");
  fake.setRoot(root);
  startBridge();
  const auto followed = application();
  ASSERT_TRUE(followed);
  ASSERT_TRUE(pollEventLoop([&] { return followed->identity() == "Raiser"; }));
  ASSERT_TRUE(waitForPosts(1));
  const auto track = followed->currentTrack();
  ASSERT_TRUE(track);

  track->reveal();
  settle(fake);
  EXPECT_EQ(fake.callCount("Raise"), GetParam().raises);

  // A player that cannot raise is still there: the bridge has a player to bring forward.
  EXPECT_TRUE(bridge->raiseFollowedPlayer());
  settle(fake);
  // The count runs on from reveal, so each of the two requests adds the same share: 1 + 1 = 2, or
  // 0 + 0 = 0.
  EXPECT_EQ(fake.callCount("Raise"), 2 * GetParam().raises);
}

// Only a readable false holds the call back. A missing CanRaise, or a text such as "no" in its
// place, still lets it through.
INSTANTIATE_TEST_SUITE_P(Cases, RaiseTest,
                         ::testing::Values(RaiseCase{"CanRaise", {{"CanRaise", true}}, 1},
                                           RaiseCase{"CannotRaise", {{"CanRaise", false}}, 0},
                                           RaiseCase{"Unsaid", {}, 1},
                                           RaiseCase{"Unreadable", {{"CanRaise", "no"}}, 1}),
                         [](const ::testing::TestParamInfo<RaiseCase>& info) {
                           return std::string(info.param.label);
                         });

TEST_F(RootTest, NoFollowedPlayerNothingToRaise) {
  startBridge();
  // False means that there is no player at all; one that cannot raise still gives true.
  EXPECT_FALSE(bridge->raiseFollowedPlayer());
}

}  // namespace
}  // namespace platform::test
