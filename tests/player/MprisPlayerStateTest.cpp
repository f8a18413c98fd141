/*
 * Builds player states from property maps and D-Bus replies and checks what is read out of them:
 * whether there is a track, its length, the position and the status code. It also checks apply(),
 * which merges a partial map into a state and returns true only when the status or the track
 * became different.
 */
#include <gtest/gtest.h>

#include <QDBusObjectPath>

#include "platform/player/MprisPlayerState.h"
#include "platform/services/PlayerApplication.h"

namespace platform {
namespace {

// Track ids are D-Bus object paths, not strings, and a variant takes such a type only through
// fromValue().
QVariant path(const char* text) {
  return QVariant::fromValue(QDBusObjectPath(text));
}

TEST(MprisPlayerStateTest, HasATrackWhenItHasATitleOrATrackId) {
  struct Case {
    const char* label;
    QVariantMap metadata;
    bool hasTrack;
  };
  // MPRIS reserves the NoTrack path for the absence of a track, so that row counts as having no
  // id.
  const Case cases[] = {
      {"title", {{"xesam:title", "Song"}}, true},
      {"empty title", {{"xesam:title", ""}}, false},
      {"track id", {{"mpris:trackid", path("/t/1")}}, true},
      {"no track id",
       {{"mpris:trackid", path("/org/mpris/MediaPlayer2/TrackList/NoTrack")}},
       false},
      {"only an album", {{"xesam:album", "Disc"}}, false},
      {"nothing", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const auto state = MprisPlayerState::fromProperties({{"Metadata", c.metadata}});
    EXPECT_EQ(state.metadata().hasTrack(), c.hasTrack);
  }
}

TEST(MprisPlayerStateTest, ReadsLengthAndPositionFromMicroseconds) {
  // The length arrives as an unsigned int here and is still read: 1500000 microseconds are 1.5 s.
  // The negative position is raised to 0.
  const auto state = MprisPlayerState::fromProperties(
      {{"Position", qlonglong(-3)}, {"Metadata", QVariantMap{{"mpris:length", 1500000u}}}});
  EXPECT_DOUBLE_EQ(state.metadata().lengthSeconds(), 1.5);
  EXPECT_EQ(state.positionMicroseconds(), 0);
  EXPECT_EQ(MprisPlayerState::fromProperties({{"Metadata", QVariantMap{{"mpris:length", -1}}}})
                .metadata()
                .lengthSeconds(),
            0);
}

TEST(MprisPlayerStateTest, ApplyTellsWhetherStatusOrTrackChanged) {
  auto state = MprisPlayerState::fromProperties(
      {{"PlaybackStatus", "Playing"}, {"Metadata", QVariantMap{{"xesam:title", "A"}}}});
  EXPECT_EQ(state.playerStateCode(), kPlayerStatePlaying);
  EXPECT_FALSE(state.apply({{"PlaybackStatus", "Playing"}}));
  // Neither value is news, but the position is still stored: the last check reads 9000000 back,
  // after a change of title and one of status.
  EXPECT_FALSE(state.apply({{"Position", qlonglong(9000000)}, {"Volume", 0.3}}));
  EXPECT_FALSE(state.apply({{"Metadata", QVariantMap{{"xesam:title", "A"}}}}));
  EXPECT_TRUE(state.apply({{"Metadata", QVariantMap{{"xesam:title", "B"}}}}));
  EXPECT_TRUE(state.apply({{"PlaybackStatus", "Paused"}}));
  EXPECT_EQ(state.playerStateCode(), kPlayerStatePaused);
  EXPECT_EQ(state.positionMicroseconds(), 9000000);
}

TEST(MprisPlayerStateTest, AFailedReplyIsNoState) {
  // Never sent; it is only there to make replies from.
  const QDBusMessage call = QDBusMessage::createMethodCall("org.example", "/", "org.example", "M");
  EXPECT_EQ(MprisPlayerState::fromReply(call.createErrorReply(QDBusError::NoReply, "late")),
            std::nullopt);
  EXPECT_EQ(MprisPlayerState::fromReply(call.createReply(QString("not a map"))), std::nullopt);
  // An empty map is a valid reply and gives a state, unlike the error and the text above.
  EXPECT_TRUE(MprisPlayerState::fromReply(call.createReply(QVariant::fromValue(QVariantMap{}))));
}

}  // namespace
}  // namespace platform
