/*
 * Checks which of several players the registry chooses and how it keeps their names, owners and
 * serials. A player is added under a bus name and its owner's unique name, is offered a state, and
 * may then be marked active. The choice goes to a playing one first, then to others with a state,
 * then to those without, and the latest activity settles a tie.
 */
#include <gtest/gtest.h>

#include "platform/player/MprisPlayerRegistry.h"

namespace platform {
namespace {

MprisPlayerState withStatus(const char* status) {
  return MprisPlayerState::fromProperties({{"PlaybackStatus", status}});
}

class MprisPlayerRegistryTest : public ::testing::Test {
 protected:
  MprisPlayerRegistry players;

  // Offers the state at once, so the player counts as heard from. The unique name is made from the
  // name: "a" is owned by ":1.a".
  void addReady(const QString& name, const char* status) {
    players.add(name, ":1." + name).offerState(withStatus(status));
  }
};

TEST_F(MprisPlayerRegistryTest, ChoosesNothingWhenEmpty) {
  EXPECT_EQ(players.chosen(), std::nullopt);
}

TEST_F(MprisPlayerRegistryTest, PlayingBeatsMoreRecentActivity) {
  addReady("a", "Playing");
  addReady("b", "Paused");
  players.markActive("b");
  EXPECT_EQ(players.chosen(), "a");
  // No markActive() for "c": joining later is enough to put it ahead of "a".
  addReady("c", "Playing");
  EXPECT_EQ(players.chosen(), "c");
  players.markActive("a");
  EXPECT_EQ(players.chosen(), "a");
}

TEST_F(MprisPlayerRegistryTest, AmongTheRestTheMostRecentlyActive) {
  addReady("a", "Paused");
  addReady("b", "Stopped");
  EXPECT_EQ(players.chosen(), "b");
  players.markActive("a");
  EXPECT_EQ(players.chosen(), "a");
  players.remove("a");
  EXPECT_EQ(players.chosen(), "b");
}

TEST_F(MprisPlayerRegistryTest, APlayerNotYetHeardFromOnlyWhenAloneInThat) {
  players.add("new", ":1.9");
  EXPECT_EQ(players.chosen(), "new");
  addReady("old", "Stopped");
  // Added last, yet it loses to "old", because even a stopped player with a state comes before one
  // without.
  players.add("newer", ":1.10");
  EXPECT_EQ(players.chosen(), "old");
}

TEST_F(MprisPlayerRegistryTest, KnowsWhichNamesAConnectionOwns) {
  players.add("one", ":1.5");
  players.add("two", ":1.5");
  players.add("three", ":1.6");
  players.add("unknown", "");
  EXPECT_EQ(players.namesOwnedBy(":1.5"), (QStringList{"one", "two"}));
  // An empty owner means that it is not known, so asking for it finds nothing, not even "unknown".
  EXPECT_EQ(players.namesOwnedBy(""), QStringList());
}

TEST_F(MprisPlayerRegistryTest, AddingANameAgainStartsItAfresh) {
  // The serial is copied before the name is added again, as it is what tells the old entry from
  // the new one.
  const auto first = players.add("a", ":1.1").serial();
  addReady("a", "Playing");
  const auto* again = players.find("a");
  EXPECT_NE(again->serial(), first);
  EXPECT_EQ(again->uniqueName(), ":1.a");
}

}  // namespace
}  // namespace platform
