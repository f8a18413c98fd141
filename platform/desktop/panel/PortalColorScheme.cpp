#include "platform/desktop/panel/PortalColorScheme.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QList>

#include "platform/player/DBusSignalTap.h"

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
// A portal answers in milliseconds; one that has not by then is not waited for, and is still
// heard from at its next change.
constexpr int kAnswerTimeoutMs = 3000;

}  // namespace

PortalColorScheme::PortalColorScheme(Handler handler)
    : mHandler(std::move(handler)), mContext(std::make_unique<QObject>()) {}

PortalColorScheme::~PortalColorScheme() = default;

void PortalColorScheme::connect(QDBusConnection connection) {
  // A bus that has gone is replaced by the next one, whose portal is asked afresh.
  if (mConnection && mConnection->isConnected()) return;
  mHeardChange = false;
  mContext = std::make_unique<QObject>();
  mConnection = std::move(connection);
  // Before asking, so that no change falls between the answer and the listening.
  mTap = std::make_unique<DBusSignalTap>(
      *mConnection, kService, kPath, kInterface, QStringLiteral("SettingChanged"),
      [this](const QDBusMessage& message) {
        const QList<QVariant> args = message.arguments();
        if (args.size() < 3 || args[0].toString() != kNamespace || args[1].toString() != kKey) {
          return;
        }
        mHeardChange = true;
        mHandler(prefersDark(args[2]));
      });
  read(true);
}

QDBusMessage PortalColorScheme::question(bool readOne) {
  QDBusMessage ask = QDBusMessage::createMethodCall(
      kService, kPath, kInterface, readOne ? QStringLiteral("ReadOne") : QStringLiteral("Read"));
  ask << kNamespace << kKey;
  // A portal that is not running stays so: the desktop's own settings answer instead.
  ask.setAutoStartService(false);
  return ask;
}

void PortalColorScheme::read(bool readOne) {
  auto* watcher = new QDBusPendingCallWatcher(
      mConnection->asyncCall(question(readOne), kAnswerTimeoutMs), mContext.get());
  QObject::connect(
      watcher, &QDBusPendingCallWatcher::finished, mContext.get(),
      [this, readOne](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        const QDBusMessage reply = finished->reply();
        if (reply.type() == QDBusMessage::ErrorMessage) {
          // Portals before version 2 of the interface know only Read.
          if (readOne &&
              reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
            read(false);
          }
          return;
        }
        // A change heard meanwhile is newer than this answer.
        if (mHeardChange || reply.arguments().isEmpty()) return;
        mHandler(prefersDark(reply.arguments().first()));
      });
}

std::optional<bool> PortalColorScheme::prefersDark(const QVariant& value) {
  QVariant inner = value;
  for (int depth = 0; depth < 4 && inner.metaType() == QMetaType::fromType<QDBusVariant>();
       ++depth) {
    inner = qvariant_cast<QDBusVariant>(inner).variant();
  }
  const QMetaType type = inner.metaType();
  if (type != QMetaType::fromType<uint>() && type != QMetaType::fromType<int>()) {
    return std::nullopt;
  }
  switch (inner.toInt()) {
    case 1:
      return true;
    case 2:
      return false;
    default:
      return std::nullopt;
  }
}

}  // namespace platform
