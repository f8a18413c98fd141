/*
 * Paces the signals by elapsed time, not by counting ticks. The player takes its bus name first,
 * then the event loop idles until fd becomes readable. That starts the clock and a 1 ms timer,
 * whose handler sends whatever has fallen due since the last tick. When the time is up only the
 * timer stops.
 */
#include "FloodSender.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>

#include "FakeMprisPlayer.h"

namespace platform::bench {

namespace {

QVariantMap metadata(qlonglong step) {
  return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath("/flood/1"))},
          {QStringLiteral("xesam:title"), QStringLiteral("Flood step %1").arg(step)},
          {QStringLiteral("xesam:artist"), QStringList{QStringLiteral("Flooder")}},
          {QStringLiteral("mpris:length"), qlonglong(600000000)}};
}

}  // namespace

int floodFromPipe(int argc, char** argv, int fd, int rate, double seconds) {
  QCoreApplication application(argc, argv);
  test::FakeMprisPlayer player(QStringLiteral("org.mpris.MediaPlayer2.flood"),
                               {{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")},
                                {QStringLiteral("Position"), qlonglong(0)},
                                {QStringLiteral("Metadata"), metadata(0)},
                                {QStringLiteral("CanControl"), true}});
  if (!player.onBus()) return 1;
  QSocketNotifier started(fd, QSocketNotifier::Read);
  QElapsedTimer clock;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  qlonglong sent = 0;
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    // The total owed so far, so a late tick catches up: at rate 1000, 3.5 ms in with sent at 1,
    // due is 3 and steps 1 and 2 go out.
    const auto due = qlonglong(std::min(elapsed, seconds) * rate);
    for (; sent < due; ++sent) {
      if (sent % 2 == 0) {
        player.announce({{QStringLiteral("Metadata"), metadata(sent)}});
      } else {
        player.seeked(sent * 1000);
      }
    }
    if (elapsed >= seconds) {
      tick.stop();
      std::fprintf(stderr, "flood: %lld signals sent\n", sent);
    }
  });
  QObject::connect(&started, &QSocketNotifier::activated, [&] {
    // The byte is not read, so fd stays readable; left enabled, the notifier would fire again and
    // restart the clock.
    started.setEnabled(false);
    clock.start();
    tick.start(1);
  });
  return QCoreApplication::exec();
}

}  // namespace platform::bench
