// What a player that floods the bus costs Lyrabar: a fake player in a child process sends
// PropertiesChanged (a new title each time) and Seeked, RATE signals a second in all, for the
// given seconds, and then falls quiet. Lyrabar here is the whole program on Qt's offscreen
// platform: the strip's window, the menus, the controller and the player bridge, on the real
// run loop; with --menu its menu is open all along, as a click opens it. Printed for the flood
// and for as long again after it (twice: with the timer that measures the gaps, then
// without): the process's CPU, its resident memory at the end and at most,
// the longest the main loop went without turning (a 1 ms timer's longest gap), and the signals
// sent. Run it on a private bus:
//   dbus-run-session -- lyrabar_flood RATE [SECONDS] [--menu]
// bench/flood/flood.sh runs it at 200, 1000 and 10,000 a second with the menu closed and open,
// beside bench/floor/DBusSignalFloor.cpp, a bare receiver of the same signals.
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "FakeMprisPlayer.h"
#include "FloodSender.h"
#include "app/MainInterface.h"
#include "platform/desktop/session/RunLoopDriver.h"
#include "platform/desktop/x11/PanelWindow.h"
#include "platform/foundation/MemorySettingsStore.h"
#include "platform/foundation/SteadyClock.h"
#include "platform/player/MprisBridge.h"
#include "tests/doubles/MemorySharedFileList.h"
#include "tests/doubles/ScriptedAlertPanel.h"
#include "tests/doubles/ScriptedWorkspace.h"

namespace {

class NoLogins : public platform::SharedFileListFactory {
 public:
  std::shared_ptr<platform::SharedFileList> createSessionLoginItems() override {
    return std::make_shared<platform::MemorySharedFileList>();
  }
};

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double residentMegabytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

// The CPU of the loop left alone for seconds, without the 1 ms timer, whose own cost (about
// 1.5 % of a core) the other phases include.
double restingCpu(double seconds) {
  QEventLoop loop;
  QElapsedTimer clock;
  clock.start();
  const double before = cpuSeconds();
  QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
  loop.exec();
  return 100 * (cpuSeconds() - before) / (double(clock.nsecsElapsed()) / 1e9);
}

// One phase's figures, gathered from the loop's own timer.
struct Phase {
  double cpu = 0;
  double wall = 0;
  double longestGapMs = 0;
  double rssEnd = 0;
  double rssMost = 0;
};

void print(const char* name, const Phase& phase) {
  std::printf("  %-6s cpu %5.1f %%  longest gap %7.1f ms  rss %6.1f MB (most %6.1f MB)\n", name,
              100 * phase.cpu / phase.wall, phase.longestGapMs, phase.rssEnd, phase.rssMost);
}

// The loop turning: a 1 ms timer's gaps, the memory now and then, for seconds.
Phase measure(double seconds) {
  Phase phase;
  QEventLoop loop;
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  const double cpuBefore = cpuSeconds();
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  int ticks = 0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    phase.longestGapMs = std::max(phase.longestGapMs, double(now - last) / 1e6);
    last = now;
    if (++ticks % 100 == 0) phase.rssMost = std::max(phase.rssMost, residentMegabytes());
    if (double(now) / 1e9 >= seconds) loop.quit();
  });
  tick.start(1);
  loop.exec();
  phase.cpu = cpuSeconds() - cpuBefore;
  phase.wall = double(clock.nsecsElapsed()) / 1e9;
  phase.rssEnd = residentMegabytes();
  phase.rssMost = std::max(phase.rssMost, phase.rssEnd);
  return phase;
}

bool waitUntil(const std::function<bool()>& condition, int limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// The program on its services, as the desktop's start makes it, over the bridge to the bus.
struct Program {
  Program() : bridge(QDBusConnection::sessionBus(), distributed, workspace, std::string("flood")) {
    defaults.setBool(true, "shownLaunchAtLoginPrompt");
    interface = std::make_unique<MainInterface>(platform);
    interface->awakeFromNib();
    panel.showOnScreen();
    interface->applicationDidFinishLaunching();
  }
  // A click on the item, which opens its menu and returns once it has closed.
  void clickItem() {
    const auto items = bar.items();
    if (items.empty() || !items.back()->view()) return;
    const platform::Size size = items.back()->view()->frame().size;
    items.back()->view()->mouseDown(platform::MouseEvent{
        platform::MouseButton::Left, platform::Point{size.width / 2, size.height / 2}});
  }

  platform::SteadyClock clock;
  platform::RunLoop runLoop{clock};
  platform::RunLoopDriver driver{runLoop};
  platform::UserDefaults defaults{std::make_shared<platform::MemorySettingsStore>()};
  platform::Bundle bundle{
      platform::Dictionary{{"CFBundleShortVersionString", platform::Value("2.1")}}, "/opt/lyrabar",
      nullptr};
  platform::StatusBar bar;
  platform::PanelWindow panel{bar, runLoop};
  platform::NotificationCenter defaultCenter, distributed, workspace;
  platform::MprisBridge bridge;
  platform::ScriptedWorkspace launcher;
  platform::ScriptedAlertPanel alerts;
  NoLogins loginItems;
  platform::Platform platform{runLoop,   defaults, bundle,   bar,    defaultCenter, distributed,
                              workspace, bridge,   launcher, alerts, loginItems,    {}};
  std::unique_ptr<MainInterface> interface;
};

}  // namespace

int main(int argc, char** argv) {
  const int rate = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  const double seconds = argc > 2 && argv[2][0] != '-' ? std::max(1.0, std::atof(argv[2])) : 5;
  bool menu = false;
  for (int i = 1; i < argc; ++i) menu = menu || std::strcmp(argv[i], "--menu") == 0;

  int go[2];
  if (pipe(go) != 0) return 1;
  const pid_t child = fork();
  if (child == 0) {
    close(go[1]);
    std::_Exit(platform::bench::floodFromPipe(argc, argv, go[0], rate, seconds));
  }
  close(go[0]);

  qputenv("QT_QPA_PLATFORM", "offscreen");
  int status = 0;
  {
    QApplication application(argc, argv);
    Program program;
    if (!waitUntil([&] { return program.bridge.followedPlayer().has_value(); }, 10000)) {
      std::fprintf(stderr, "the flooding player did not come onto the bus\n");
      status = 1;
    } else {
      // Run from the loop: with the menu open, that is the menu's own loop, which runs until
      // the menu closes.
      QEventLoop outer;
      QTimer::singleShot(menu ? 300 : 0, [&] {
        // The figures before the flood are the program's at rest.
        const double rssBefore = residentMegabytes();
        if (write(go[1], "g", 1) != 1) status = 1;
        const Phase flood = measure(seconds);
        const Phase after = measure(seconds);
        const double rest = restingCpu(seconds);
        std::printf("%d signals a second for %.0f s, menu %s (%s); rss before %.1f MB\n", rate,
                    seconds, menu ? "open" : "closed",
                    QApplication::activePopupWidget() ? "a menu on screen" : "none on screen",
                    rssBefore);
        print("flood", flood);
        print("after", after);
        std::printf("  then   cpu %5.1f %% without the 1 ms timer\n", rest);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        outer.quit();
      });
      if (menu) QTimer::singleShot(0, [&] { program.clickItem(); });
      outer.exec();
    }
  }
  close(go[1]);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  return status;
}
