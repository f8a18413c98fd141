// How long the bridge holds up the main thread while it takes in an oversized payload, and how
// much memory it keeps afterwards. Each payload is served by a fake player in a child process, so
// that the player's own marshalling neither shares this thread nor counts in this process's
// memory; the player sends its whole Metadata again, with a new title, every 400 ms (or once the
// last change is taken in, if later), as many times as asked. Run it on a private bus:
//   dbus-run-session -- lyrabar_payload_stall [changes]
// It prints, per payload, the longest gap between 1 ms timer ticks while the bridge takes in the
// player's first state and each change (the stall), the time of a blocking query of the player
// after each (mostly spent waiting for the player), and VmRSS before the bridge starts and once
// the player has sent its last change and half a second has passed.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeMprisPlayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/player/MprisBridge.h"
#include "platform/services/PlayerApplication.h"

namespace {

struct Payload {
  const char* label;
  const char* suffix;  // the fake player's bus-name suffix
  QVariantMap (*metadata)(int change);
};

QVariantMap longTitle(int change) {
  QString title = QStringLiteral("Change %1: ").arg(change);
  const QString piece = QStringLiteral("a title that goes on ");
  while (title.size() < 1024 * 1024) title += piece;
  title.truncate(1024 * 1024);
  return {{"xesam:title", title}, {"xesam:artist", QStringList{"Ann"}}};
}

QVariantMap manyArtists(int change) {
  QStringList artists;
  artists.reserve(500000);
  for (int i = 0; i < 500000; ++i) artists.append(QStringLiteral("Artist %1").arg(i));
  return {{"xesam:title", QStringLiteral("Change %1").arg(change)}, {"xesam:artist", artists}};
}

const Payload kPayloads[] = {
    {"1 MB title", "stalltitle", longTitle},
    {"500,000 artists", "stallartists", manyArtists},
};

constexpr int kChangeIntervalMs = 400;

long statusField(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::atol(line.c_str() + prefix.size());
  }
  return -1;
}

// The child: one fake player serving the payload and changing it, and then serving it until it is
// told to end.
[[noreturn]] void servePlayer(int argc, char** argv, const Payload& payload, int changes) {
  QCoreApplication application(argc, argv);
  platform::test::FakeMprisPlayer player(
      QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromLatin1(payload.suffix),
      {{"PlaybackStatus", QStringLiteral("Playing")}, {"Metadata", payload.metadata(0)}});
  int change = 0;
  QTimer timer;
  // Each change waits for the query that follows the bridge's take-in of the last one: the bridge's
  // own first fetch and one query per state make change + 2 calls.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (change == changes || player.callCount("GetAll") < change + 2) return;
    player.change({{"Metadata", payload.metadata(++change)}});
  });
  timer.start(kChangeIntervalMs);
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

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? -1 : values[values.size() / 2];
}

double longest(const std::vector<double>& values) {
  return values.empty() ? -1 : *std::max_element(values.begin(), values.end());
}

// The stalls of the first state and the given number of changes, and the queries after each.
bool measure(const Payload& payload, int changes) {
  const long rssBefore = statusField("VmRSS");
  platform::NotificationCenter distributed;
  platform::NotificationCenter workspace;
  int posts = 0;
  distributed.addObserver(&posts, "", [&](const platform::Notification&) { ++posts; });
  auto bridge = std::make_unique<platform::MprisBridge>(QDBusConnection::sessionBus(), distributed,
                                                        workspace, std::string(payload.suffix));
  std::vector<double> stalls;
  std::vector<double> queries;
  for (int i = 0; i <= changes; ++i) {
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 gap = 0;
    const int before = posts;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
      const qint64 now = clock.nsecsElapsed();
      gap = std::max(gap, now - last);
      last = now;
      // One tick after the post, so that the gap the take-in made is counted.
      if (posts > before) loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    clock.start();
    tick.start(1);
    loop.exec();
    if (posts == before) {
      std::fprintf(stderr, "%s: the bridge posted nothing\n", payload.label);
      return false;
    }
    stalls.push_back(double(gap) / 1e6);
    QElapsedTimer query;
    query.start();
    if (const auto player = bridge->applicationWithBundleIdentifier("com.apple.iTunes")) {
      player->playerState();
      queries.push_back(double(query.nsecsElapsed()) / 1e6);
    }
  }
  // The panel runs on, with the player quiet: what the payloads left behind has time to go.
  waitUntil([] { return false; }, 500);
  std::printf(
      "%-16s stall ms: median %6.1f max %6.1f | blocking query ms: median %6.1f max %6.1f | "
      "VmRSS kB before %ld after %ld | VmHWM kB %ld\n",
      payload.label, median(stalls), longest(stalls), median(queries), longest(queries), rssBefore,
      statusField("VmRSS"), statusField("VmHWM"));
  bridge.reset();
  waitUntil([] { return false; }, 50);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int changes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  std::vector<pid_t> children;
  for (const Payload& payload : kPayloads) {
    const pid_t child = fork();
    if (child == 0) servePlayer(argc, argv, payload, changes);
    children.push_back(child);
  }

  int status = 0;
  {
    QCoreApplication application(argc, argv);
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    if (!bus) {
      std::fprintf(stderr, "no session bus: run under dbus-run-session\n");
      status = 1;
    }
    for (const Payload& payload : kPayloads) {
      if (status != 0) break;
      const QString name =
          QStringLiteral("org.mpris.MediaPlayer2.") + QString::fromLatin1(payload.suffix);
      if (!waitUntil([&] { return bus->isServiceRegistered(name).value(); }, 10000)) {
        std::fprintf(stderr, "the fake player %s did not come onto the bus\n", payload.suffix);
        status = 1;
      } else if (!measure(payload, changes)) {
        status = 1;
      }
    }
  }
  for (const pid_t child : children) {
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
  }
  return status;
}
