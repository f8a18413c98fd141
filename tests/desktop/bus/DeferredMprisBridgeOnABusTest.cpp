/*
 * Checks what a bridge says on standard error when it connects with a player named, with one that
 * runs, and with none. A helper builds a fresh bridge for each case and captures its output.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <optional>
#include <string>

#include "platform/desktop/bus/DeferredMprisBridge.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/desktop/PrivateBusFixture.h"

namespace platform {
namespace {

class DeferredMprisBridgeOnABusTest : public test::PrivateBusFixture {
 protected:
  // What connecting a bridge with the filter, twice, says on standard error.
  std::string saidOnConnecting(std::optional<std::string> filter) {
    NotificationCenter distributed;
    NotificationCenter workspace;
    DeferredMprisBridge bridge(distributed, workspace, std::move(filter));
    ::testing::internal::CaptureStderr();
    // Both connects fall within the same capture, so a message said twice would appear twice in
    // the text and fail the exact comparison.
    bridge.connect(connect());
    bridge.connect(connect());
    return ::testing::internal::GetCapturedStderr();
  }
};

TEST_F(DeferredMprisBridgeOnABusTest, SaysOnceThatThePlayerNamedAtStartIsAwaited) {
  // This connection owns the player's bus name, which makes mpv count as running while spotify
  // does not.
  QDBusConnection player = connect();
  ASSERT_TRUE(player.registerService(QStringLiteral("org.mpris.MediaPlayer2.mpv")));

  EXPECT_EQ(saidOnConnecting("spotify"),
            "lyrabar: waiting for spotify, named by LYRABAR_PLAYER: it is not running\n");
  EXPECT_EQ(saidOnConnecting("mpv"), "") << "it runs";
  EXPECT_EQ(saidOnConnecting(std::nullopt), "") << "any player will do";
}

}  // namespace
}  // namespace platform
