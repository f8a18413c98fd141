#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "BridgeFixture.h"
#include "app/MainInterface.h"
#include "platform/foundation/MemorySettingsStore.h"
#include "support/LBDurationFormatter.h"
#include "tests/doubles/MemorySharedFileList.h"
#include "tests/doubles/ScriptedAlertPanel.h"
#include "tests/doubles/ScriptedWorkspace.h"

namespace platform::test {
namespace {

// The longest the loop may go unserved: well below the 250 ms a blocking query would take, and
// well above what a loaded machine or a sanitizer's build adds to a turn of the loop.
constexpr long long kLongestGapNs = 150 * 1000000LL;

class EnglishOnly : public Localization {
 public:
  std::optional<std::string> translate(const std::string&) const override { return std::nullopt; }
};

class MemoryLoginItems : public SharedFileListFactory {
 public:
  std::shared_ptr<SharedFileList> createSessionLoginItems() override {
    return std::make_shared<MemorySharedFileList>();
  }
};

// The program itself on in-memory services, with the bridge for its player: its run loop runs on
// the bridge's clock, moved on by hand.
class MenuOverAFrozenPlayerTest : public BridgeFixture {
 protected:
  RunLoop runLoop{*clock};
  UserDefaults defaults{std::make_shared<MemorySettingsStore>()};
  Bundle bundle{Dictionary{{"CFBundleShortVersionString", Value("2.1")}}, "/opt/lyrabar",
                std::make_shared<EnglishOnly>()};
  StatusBar bar;
  NotificationCenter defaultCenter;
  ScriptedWorkspace launcher;
  ScriptedAlertPanel alerts;
  MemoryLoginItems loginItems;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<MainInterface> interface;

  void TearDown() override {
    interface.reset();
    bridge.reset();
  }

  void startProgram() {
    startBridge();
    platform = std::make_unique<Platform>(Platform{runLoop,
                                                   defaults,
                                                   bundle,
                                                   bar,
                                                   defaultCenter,
                                                   distributed,
                                                   workspace,
                                                   *bridge,
                                                   launcher,
                                                   alerts,
                                                   loginItems,
                                                   {}});
    interface = std::make_unique<MainInterface>(*platform);
    interface->awakeFromNib();
  }

  MenuItem& line(std::string_view action) {
    for (const auto& item : interface->menu()->items()) {
      if (item->action() == action) return *item;
    }
    ADD_FAILURE() << "no line sends " << action;
    static MenuItem none("", "");
    return none;
  }
  const MenuItem& nameLine() { return *interface->menu()->items()[0]; }
};

std::string timeLine(std::int64_t elapsed, std::int64_t remaining) {
  return LBDurationFormatter::hoursMinutesSecondsFromSeconds(elapsed) + " (-" +
         LBDurationFormatter::hoursMinutesSecondsFromSeconds(remaining) + ")";
}

// The menu opens as the desktop opens it (validated, told it opens, the loop then in the
// event-tracking mode) and stays open 5 s by the wall clock, the program's clock moving a second
// with each second. The loop's latency is measured by a timer every 2 ms.
TEST_F(MenuOverAFrozenPlayerTest, TheOpenMenuNeverWaitsAndTheTimeLineCountsOn) {
  const QVariantMap metadata{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/t/1"))},
                             {"xesam:title", "Song"},
                             {"mpris:length", qlonglong(215000000)}};
  FakeMprisPlayer fake(
      busName("menu"),
      {{"PlaybackStatus", "Playing"}, {"Position", qlonglong(61900000)}, {"Metadata", metadata}});
  startProgram();
  ASSERT_TRUE(pollEventLoop([&] { return !nameLine().isHidden(); }));
  EXPECT_EQ(nameLine().title(), "Song");
  fake.setReplies(FakeMprisPlayer::Replies::Never);

  std::vector<std::string> shown;
  QEventLoop loop;
  QElapsedTimer wall;
  qint64 last = 0;
  qint64 longestGap = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = wall.nsecsElapsed();
    longestGap = std::max(longestGap, now - last);
    last = now;
  });
  QTimer second;
  second.setTimerType(Qt::PreciseTimer);
  QObject::connect(&second, &QTimer::timeout, [&] {
    clock->advance(1, runLoop);
    shown.push_back(line("trackElapsedTime:").title());
    // Five seconds open, however late a busy machine runs the timers.
    if (shown.size() == 6) loop.quit();
  });
  QTimer::singleShot(0, [&] {
    interface->menu()->update();
    interface->menu()->willOpen();
    runLoop.setCurrentMode(RunLoopMode::EventTracking);
    clock->advance(0, runLoop);  // the refresh timer's first firing, due at once
    shown.push_back(line("trackElapsedTime:").title());
    second.start(1000);
  });
  QTimer::singleShot(30000, &loop, &QEventLoop::quit);
  wall.start();
  tick.start(2);
  loop.exec();
  interface->menu()->didClose();

  EXPECT_LE(longestGap, kLongestGapNs) << "ns";
  EXPECT_EQ(shown,
            (std::vector<std::string>{timeLine(61, 154), timeLine(62, 153), timeLine(63, 152),
                                      timeLine(64, 151), timeLine(65, 150), timeLine(66, 149)}));
  // One reading of the position at a time, each given up after its timeout.
  EXPECT_GE(fake.callCount("Get"), 1);
  EXPECT_LE(fake.callCount("Get"), 2);
}

}  // namespace
}  // namespace platform::test
