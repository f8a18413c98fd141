// The desktop portal's Settings for the end-to-end tests and the screenshots: it takes the bus
// name org.freedesktop.portal.Desktop on the session bus and answers ReadOne and Read for
// org.freedesktop.appearance color-scheme with SCHEME (0 no preference, 1 dark, 2 light). Each
// line read from its standard input holding another number becomes the scheme, announced with
// SettingChanged. It stays until it is ended by a signal.
//   lyrabar_e2e_fake_portal SCHEME
#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <cstdio>
#include <string>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

class Portal : public QDBusVirtualObject {
 public:
  uint scheme = 0;

  QString introspect(const QString&) const override { return {}; }
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (message.interface() != kSettings) return false;
    const QList<QVariant> args = message.arguments();
    const bool ours =
        args.size() == 2 && args[0].toString() == kNamespace && args[1].toString() == kKey;
    if (!ours) {
      connection.send(
          message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                   QStringLiteral("Requested setting not found")));
    } else {
      connection.send(message.createReply(QVariant::fromValue(QDBusVariant(scheme))));
    }
    return true;
  }
  void announce(QDBusConnection& connection) {
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, kSettings, QStringLiteral("SettingChanged"));
    signal << kNamespace << kKey << QVariant::fromValue(QDBusVariant(scheme));
    connection.send(signal);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SCHEME\n", argv[0]);
    return 2;
  }
  Portal portal;
  portal.scheme = uint(std::stoul(argv[1]));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.registerVirtualObject(kPath, &portal) ||
      !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
    std::fprintf(stderr, "%s: could not take the bus name\n", argv[0]);
    return 1;
  }
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  std::string line;
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    char buffer[64];
    const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
      input.setEnabled(false);  // the writer went; the scheme stays
      return;
    }
    for (ssize_t i = 0; i < count; ++i) {
      if (buffer[i] != '\n') {
        line += buffer[i];
        continue;
      }
      if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
        portal.scheme = uint(std::stoul(line));
        portal.announce(bus);
      }
      line.clear();
    }
  });
  return QCoreApplication::exec();
}
