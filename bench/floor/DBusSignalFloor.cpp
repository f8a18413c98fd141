// What any QtDBus program pays to receive a flood of a player's signals: a bare receiver of
// PropertiesChanged and Seeked from the same flooding player as lyrabar_flood, counting them
// and doing nothing else. Its CPU is the floor under Lyrabar's figures for the same flood.
//   dbus-run-session -- lyrabar_dbus_floor RATE [SECONDS]
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "FloodSender.h"
#include "platform/player/DBusSignalTap.h"

namespace {

// User plus system time of this process alone: RUSAGE_SELF leaves out the child, so the sender's
// work does not count.
double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is no number, so the rate falls back to 1; the time is at least one
  // second.
  const int rate = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  const double seconds = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 5;
  int go[2];
  if (pipe(go) != 0) return 1;
  // Forked before any Qt application or bus connection exists, so each process makes its own.
  const pid_t child = fork();
  if (child == 0) {
    close(go[1]);
    std::_Exit(platform::bench::floodFromPipe(argc, argv, go[0], rate, seconds));
  }
  close(go[0]);
  int status = 0;
  {
    QCoreApplication application(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    long received = 0;
    const auto count = [&](const QDBusMessage&) { ++received; };
    const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
    platform::DBusSignalTap changes(bus, QString(), path,
                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                    QStringLiteral("PropertiesChanged"), count);
    platform::DBusSignalTap seeks(bus, QString(), path,
                                  QStringLiteral("org.mpris.MediaPlayer2.Player"),
                                  QStringLiteral("Seeked"), count);
    QElapsedTimer clock;
    clock.start();
    // Events are processed while waiting, for ten seconds at most.
    while (!bus.interface()->isServiceRegistered(QStringLiteral("org.mpris.MediaPlayer2.flood"))) {
      if (clock.elapsed() > 10000) return 1;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    // The byte stays in the pipe until the child's event loop looks, so the start is not lost if
    // the child is not yet watching.
    if (write(go[1], "g", 1) != 1) return 1;
    // Two windows of equal length: signals still queued when the first ends are counted in the
    // second, which otherwise shows the cost once sending has stopped.
    for (const char* phase : {"flood", "after"}) {
      const double before = cpuSeconds();
      const long receivedBefore = received;
      QTimer::singleShot(int(seconds * 1000), &application, &QCoreApplication::quit);
      QCoreApplication::exec();
      // CPU time as a share of the window: 0.25 s used over 5 s prints 5.0 %.
      std::printf("  %-6s cpu %5.1f %%  %ld signals received\n", phase,
                  100 * (cpuSeconds() - before) / seconds, received - receivedBefore);
    }
  }
  close(go[1]);
  // The child's event loop does not end by itself, so it is signalled before the wait, which would
  // otherwise block.
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  return status;
}
