// How long the panel's main thread is held up while the menu is open and the player is frozen.
// A fake player in a child process tells its state once and is then stopped with SIGSTOP, as a
// hung player is; the program here then does what the open menu does: at the opening two queries
// (the time line's validation and the refresh timer's first firing), then one query a second.
// Run it on a private bus:
//   dbus-run-session -- lyrabar_menu_stall [seconds]
// or, with a real player, give the process id of an mpv playing on the bus with its MPRIS
// script; that mpv is followed and stopped instead (bench/player/menu_stall_mpv.sh does this):
//   lyrabar_menu_stall seconds mpv-pid
// It prints the time the opening's queries took, the longest gap between 1 ms timer ticks in each
// second the menu stays open, and the position each refresh read.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "FakeMprisPlayer.h"
#include "PanelQuery.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/player/MprisBridge.h"
#include "platform/services/PlayerApplication.h"
#include "platform/services/PlayerTrack.h"

namespace {

const char* const kSuffix = "menustall";

[[noreturn]] void servePlayer(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QVariantMap metadata{{"mpris:trackid", QVariant::fromValue(QDBusObjectPath("/t/1"))},
                             {"xesam:title", QStringLiteral("Song")},
                             {"mpris:length", qlonglong(215000000)}};
  platform::test::FakeMprisPlayer player(
      QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromLatin1(kSuffix),
      {{"PlaybackStatus", QStringLiteral("Playing")},
       {"Position", qlonglong(61000000)},
       {"Metadata", metadata}});
  std::_Exit(player.onBus() ? application.exec() : 1);
}

bool waitUntil(const std::function<bool()>& condition, int limitMs) {
  const QDeadlineTimer deadline(limitMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

int measure(pid_t child, const char* suffix, int seconds) {
  platform::NotificationCenter distributed;
  platform::NotificationCenter workspace;
  int posts = 0;
  distributed.addObserver(&posts, "", [&](const platform::Notification&) { ++posts; });
  platform::MprisBridge bridge(QDBusConnection::sessionBus(), distributed, workspace,
                               std::string(suffix));
  if (!waitUntil([&] { return posts > 0; }, 10000)) {
    std::fprintf(stderr, "the bridge heard nothing from the player\n");
    return 1;
  }
  kill(child, SIGSTOP);

  QElapsedTimer clock;
  clock.start();
  platform::test::panelQuery(bridge);
  platform::test::panelQuery(bridge);
  const double opening = double(clock.nsecsElapsed()) / 1e6;

  std::vector<double> gaps(std::size_t(seconds), 0);
  std::vector<std::int64_t> positions;
  QEventLoop loop;
  qint64 last = clock.nsecsElapsed();
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    const auto second = std::size_t(now / 1000000000);
    if (second >= gaps.size()) {
      loop.quit();
      return;
    }
    gaps[second] = std::max(gaps[second], double(now - last) / 1e6);
    last = now;
  });
  QTimer refresh;
  refresh.setTimerType(Qt::PreciseTimer);
  QObject::connect(&refresh, &QTimer::timeout,
                   [&] { positions.push_back(platform::test::panelQuery(bridge)); });
  tick.start(1);
  refresh.start(1000);
  loop.exec();

  std::printf("menu opening: %.1f ms\nlongest stall in each second open, ms:", opening);
  for (const double gap : gaps) std::printf(" %.1f", gap);
  std::printf("\npositions read, s:");
  for (const std::int64_t position : positions) std::printf(" %lld", (long long)position);
  std::printf("\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const pid_t mpv = argc > 2 ? pid_t(std::atoi(argv[2])) : 0;
  const char* const suffix = mpv > 0 ? "mpv" : kSuffix;
  const pid_t child = mpv > 0 ? mpv : fork();
  if (child == 0) servePlayer(argc, argv);

  int status = 0;
  {
    QCoreApplication application(argc, argv);
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    const QString name = QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromLatin1(suffix);
    if (!bus) {
      std::fprintf(stderr, "no session bus: run under dbus-run-session\n");
      status = 1;
    } else if (!waitUntil([&] { return bus->isServiceRegistered(name).value(); }, 10000)) {
      std::fprintf(stderr, "the player %s did not come onto the bus\n", suffix);
      status = 1;
    } else {
      status = measure(child, suffix, seconds);
    }
  }
  kill(child, SIGCONT);
  if (mpv <= 0) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }
  return status;
}
