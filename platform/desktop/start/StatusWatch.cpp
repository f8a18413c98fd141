/*
 * Keeps a map of the properties the running Lyrabar publishes and prints a line when the text made
 * from that map differs from the last one printed. start() sets up the signal tap, the owner
 * watcher and one GetAll call. Signals and the reply both pass through take(), which merges them
 * and stays silent until the reply has set mRead. Failures leave through two callbacks, which
 * run() turns into a message and the end of its event loop.
 */
#include "platform/desktop/start/StatusWatch.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <cstdio>

#include "platform/desktop/bus/RemoteControlService.h"
#include "platform/desktop/session/TerminationSignals.h"
#include "platform/desktop/start/RemoteCall.h"
#include "platform/player/DBusSignalTap.h"

namespace platform {

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// A running Lyrabar answers from its event loop within milliseconds.
constexpr int kReadTimeoutMs = 2000;

// One line, whatever the player sent: control characters would break it, or a bar's layout.
QString oneLine(QString text) {
  for (QChar& c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) c = QLatin1Char(' ');
  }
  return text;
}

std::string jsonString(const QString& text) {
  std::string quoted = "\"";
  for (const char c : text.toStdString()) {
    // Where char is signed, a UTF-8 byte of 0x80 or more is negative and would be taken for a
    // control character below.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(byte));
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + '"';
}

}  // namespace

StatusWatch::StatusWatch(QDBusConnection bus, bool json, Output output,
                         std::function<void(const QDBusMessage&)> refused,
                         std::function<void()> gone)
    : mBus(std::move(bus)),
      mJson(json),
      mOutput(std::move(output)),
      mRefused(std::move(refused)),
      mGone(std::move(gone)) {}

// Defined here, where the types behind the unique pointers are complete; the header only declares
// them.
StatusWatch::~StatusWatch() = default;

void StatusWatch::start() {
  const QString service = RemoteControlService::serviceName();
  // Listening first, so that no change slips in between the reading and the listening.
  mTap = std::make_unique<DBusSignalTap>(
      mBus, service, RemoteControlService::objectPath(), kPropertiesInterface,
      QStringLiteral("PropertiesChanged"), [this](const QDBusMessage& signal) {
        // The signal serves every interface of the object, so news of another interface is
        // dropped. value() gives an empty variant for an argument that did not come, where
        // indexing would fail.
        const QVariantList arguments = signal.arguments();
        if (arguments.value(0).toString() != RemoteControlService::interfaceName()) return;
        take(qdbus_cast<QVariantMap>(arguments.value(1)));
      });
  mOwnerWatcher = std::make_unique<QDBusServiceWatcher>(
      service, mBus, QDBusServiceWatcher::WatchForUnregistration);
  QObject::connect(mOwnerWatcher.get(), &QDBusServiceWatcher::serviceUnregistered,
                   mOwnerWatcher.get(), [this] {
                     if (mGone) mGone();
                   });

  QDBusMessage read = QDBusMessage::createMethodCall(
      service, RemoteControlService::objectPath(), kPropertiesInterface, QStringLiteral("GetAll"));
  read << RemoteControlService::interfaceName();
  // Watching must not make the bus start a Lyrabar: with none running, the reply is an error and
  // goes to mRefused.
  read.setAutoStartService(false);
  mReading = std::make_unique<QDBusPendingCallWatcher>(mBus.asyncCall(read, kReadTimeoutMs));
  QObject::connect(
      mReading.get(), &QDBusPendingCallWatcher::finished, mReading.get(),
      [this](QDBusPendingCallWatcher* answered) {
        const QDBusMessage reply = answered->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
          if (mRefused) mRefused(reply);
          return;
        }
        // The answer left after any change heard before it: it is the newest.
        mRead = true;
        take(qdbus_cast<QVariantMap>(reply.arguments().constFirst()));
      });
}

// The map may hold all the properties or just a few. Keys it lacks keep their earlier values, so a
// signal with only Title leaves Artist as it was.
void StatusWatch::take(const QVariantMap& changed) {
  for (auto value = changed.constBegin(); value != changed.constEnd(); ++value) {
    mValues.insert(value.key(), value.value());
  }
  if (!mRead) return;
  // mPrinted starts without a value and so equals no line: the first line is printed even when it
  // is empty.
  std::string line = lineFor(mValues, mJson);
  // A change the strip does not show (an album left out, say) is no new line.
  if (line == mPrinted) return;
  mPrinted = line;
  mOutput(line);
}

// A missing value reads as empty text. With Title "A", no Artist and Album "B", the tooltip is A
// and B joined by a line feed, the only kind that reaches jsonString(), since oneLine() has
// blanked those inside the values. State "Playing" gives the class "playing".
std::string StatusWatch::lineFor(const QVariantMap& values, bool json) {
  const auto text = [&values](const char* name) {
    return oneLine(values.value(QString::fromLatin1(name)).toString());
  };
  if (!json) return text("Text").toStdString();

  QStringList tooltip;
  for (const char* name : {"Title", "Artist", "Album"}) {
    if (const QString line = text(name); !line.isEmpty()) tooltip.append(line);
  }
  const QString state = text("State").toLower();
  return "{\"text\":" + jsonString(text("Text")) +
         ",\"tooltip\":" + jsonString(tooltip.join(QLatin1Char('\n'))) +
         ",\"class\":" + jsonString(state.isEmpty() ? QStringLiteral("none") : state) +
         ",\"alt\":" + jsonString(text("Player")) + "}";
}

int StatusWatch::run(int argc, char** argv, bool json) {
  return RemoteCall::onSessionBus(argc, argv, [json](const QDBusConnection& bus) {
    // Lives inside this call, so its tap and watchers are gone before onSessionBus() stops the
    // connection they use.
    StatusWatch watch(
        bus, json,
        [](const std::string& line) {
          std::fprintf(stdout, "%s\n", line.c_str());
          // A bar reads each line as it comes, through a pipe.
          std::fflush(stdout);
        },
        [&bus](const QDBusMessage& refused) {
          // Status 0 here means a proper reply without arguments, for which statusOf() prints
          // nothing.
          if (RemoteCall::statusOf(bus, refused) == 0) {
            std::fprintf(stderr, "lyrabar: the running Lyrabar told nothing of what it shows\n");
          }
          QCoreApplication::exit(1);
        },
        [] {
          std::fprintf(stderr, "lyrabar: the running Lyrabar has gone\n");
          QCoreApplication::exit(1);
        });
    const TerminationSignals interrupted([] { QCoreApplication::exit(0); });
    watch.start();
    return QCoreApplication::exec();
  });
}

}  // namespace platform
