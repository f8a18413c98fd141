// How long the autostart folder holds up the main thread: at start (the first reading of the
// list), when every entry of the folder is touched at once, and for a toggle of the program's own
// entry. The observer asks what the login-item controller asks on each change: the list and the
// location of every entry. Run it as
//   lyrabar_autostart_stall [entries...]   (default 500 1000 2000 5000)
// It prints, per folder size, the longest gap between 1 ms timer ticks of the Qt event loop (the
// stall) over each phase, the time until the last report of the burst was taken in, and how many
// reports the observer had.

#include <fcntl.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/files/XdgAutostartFolder.h"
#include "platform/desktop/session/RunLoopDriver.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SteadyClock.h"

namespace {

struct Observed {
  int reports = 0;
  qint64 lastReportMs = 0;
  QElapsedTimer since;
};

void askLikeTheController(platform::SharedFileList& list, void* context) {
  auto* observed = static_cast<Observed*>(context);
  for (const auto& item : list.copySnapshot()) (void)list.resolveItem(*item);
  ++observed->reports;
  observed->lastReportMs = observed->since.elapsed();
}

// Turns the event loop until it has been quiet for quietMs after the last report, noting the
// longest gap between ticks of a 1 ms timer.
qint64 longestGapUntilQuiet(const Observed& observed, int quietMs) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0;
  qint64 longest = 0;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  tick.start(1);
  const QDeadlineTimer limit(15 * 60 * 1000);
  while (!limit.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    if (observed.reports > 0 && observed.since.elapsed() - observed.lastReportMs > quietMs) break;
  }
  return longest;
}

void touchAll(const std::string& folder, int entries) {
  const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
  for (int i = 0; i < entries; ++i) {
    const std::string path = folder + "/entry-" + std::to_string(i) + ".desktop";
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
}

void measure(int entries) {
  QTemporaryDir root;
  const std::string folder = root.filePath("autostart").toStdString();
  ::mkdir(folder.c_str(), 0700);
  for (int i = 0; i < entries; ++i) {
    QFile file(QString::fromStdString(folder + "/entry-" + std::to_string(i) + ".desktop"));
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    file.write("[Desktop Entry]\nType=Application\nName=Entry\nExec=/usr/bin/entry-" +
               QByteArray::number(i) + " --flag %U\n");
  }

  platform::SteadyClock clock;
  platform::RunLoop loop(clock);
  platform::RunLoopDriver driver(loop);
  Observed observed;
  observed.since.start();

  QElapsedTimer start;
  start.start();
  platform::XdgAutostartFolder list(folder);
  askLikeTheController(list, &observed);
  const qint64 startMs = start.elapsed();
  list.addObserver(loop, platform::TimerMode::Default, askLikeTheController, &observed);
  longestGapUntilQuiet(observed, 200);

  observed.reports = 0;
  observed.since.restart();
  touchAll(folder, entries);
  const qint64 burstGap = longestGapUntilQuiet(observed, 500);
  const qint64 burstDone = observed.lastReportMs;
  const int burstReports = observed.reports;

  // A toggle on and off, as the menu command does it: find, write, and the reports that follow.
  observed.reports = 0;
  observed.since.restart();
  QElapsedTimer toggle;
  toggle.start();
  const platform::FileURL self = platform::FileURL::fileURLWithPath("/usr/bin/lyrabar");
  const auto item = list.insertItemURLBeforeFirst(self);
  askLikeTheController(list, &observed);
  const qint64 toggleOnMs = toggle.elapsed();
  const qint64 toggleGap = longestGapUntilQuiet(observed, 300);
  if (item) list.removeItem(*item);

  std::printf(
      "%5d entries: start %5lld ms | touch all: longest stall %6lld ms, last report after %6lld "
      "ms, %d report(s) | toggle: %4lld ms, then longest stall %4lld ms\n",
      entries, static_cast<long long>(startMs), static_cast<long long>(burstGap),
      static_cast<long long>(burstDone), burstReports, static_cast<long long>(toggleOnMs),
      static_cast<long long>(toggleGap));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {500, 1000, 2000, 5000};
  for (int entries : sizes) measure(entries);
  return 0;
}
