// A program that is not Lyrabar but wants its bus name, for the end-to-end tests: it asks the
// session bus for NAME, holding it at once ("hold", refused when taken) or waiting in the bus's
// queue behind its owner ("queue"), prints "owner" or "queued", and stays until a signal ends it.
//   lyrabar_e2e_name_holder NAME hold|queue
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 3 ||
      (arguments.at(2) != QLatin1String("hold") && arguments.at(2) != QLatin1String("queue"))) {
    std::fprintf(stderr, "usage: %s NAME hold|queue\n", argv[0]);
    return 2;
  }
  // RequestName's flags and answers, as the bus defines them.
  constexpr uint kDoNotQueue = 4;
  constexpr uint kPrimaryOwner = 1;
  constexpr uint kInQueue = 2;
  QDBusMessage request = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("RequestName"));
  request << arguments.at(1) << (arguments.at(2) == QLatin1String("hold") ? kDoNotQueue : 0u);
  const QDBusMessage reply = QDBusConnection::sessionBus().call(request);
  const uint answer = reply.arguments().isEmpty() ? 0 : reply.arguments().constFirst().toUInt();
  if (answer != kPrimaryOwner && answer != kInQueue) {
    std::fprintf(stderr, "%s: the bus refused the name\n", argv[0]);
    return 1;
  }
  std::printf("%s\n", answer == kPrimaryOwner ? "owner" : "queued");
  std::fflush(stdout);
  return QCoreApplication::exec();
}
