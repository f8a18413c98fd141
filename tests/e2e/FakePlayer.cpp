// An MPRIS player for the end-to-end tests that plays nothing: it takes the bus name
// org.mpris.MediaPlayer2.NAME on the session bus, says it is playing TITLE, and stays until it
// is ended by a signal.
//   lyrabar_e2e_fake_player NAME TITLE
#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

#include "tests/player/FakeMprisPlayer.h"

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: %s NAME TITLE\n", argv[0]);
    return 2;
  }
  const QString& name = arguments.at(1);
  platform::test::FakeMprisPlayer player(
      QStringLiteral("org.mpris.MediaPlayer2.") + name,
      {{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")},
       {QStringLiteral("Metadata"),
        QVariantMap{{QStringLiteral("xesam:title"), arguments.at(2)},
                    {QStringLiteral("mpris:trackid"),
                     QVariant::fromValue(QDBusObjectPath(QStringLiteral("/fake/track/1")))}}},
       {QStringLiteral("CanControl"), true},
       {QStringLiteral("CanPlay"), true},
       {QStringLiteral("CanPause"), true}});
  player.setRoot({{QStringLiteral("Identity"), name}});
  if (!player.onBus()) {
    std::fprintf(stderr, "%s: could not take the bus name\n", argv[0]);
    return 1;
  }
  return QCoreApplication::exec();
}
