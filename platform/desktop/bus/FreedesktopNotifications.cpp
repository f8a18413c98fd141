/*
 * Sends notices one call at a time, so that each can name the id of the one it replaces.
 * deliverNotification either sends at once or parks the notice in mWaiting; the first notice on a
 * connection sets off askCapabilities, whose answer decides whether bodies are escaped. The
 * answers to both kinds of call end in sendWaiting, which sends the parked notice if there is one.
 * mSending is true while either call is out.
 */
#include "platform/desktop/bus/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kApplicationId = QStringLiteral("org.lyrabar.Lyrabar");
// A server that has not answered by then will not show the notice in time to matter.
constexpr int kReplyTimeoutMs = 5000;

}  // namespace

FreedesktopNotifications::~FreedesktopNotifications() = default;

void FreedesktopNotifications::connect(QDBusConnection connection) {
  if (mConnection && mConnection->isConnected()) return;
  mConnection = std::move(connection);
  // A new bus has a server of its own, asked afresh before the next notice.
  mShownId = 0;
  // Unknown again, which send() treats like a server that reads markup.
  mBodyMarkup.reset();
  mAskedCapabilities = false;
}

void FreedesktopNotifications::askCapabilities() {
  mAskedCapabilities = true;
  const QDBusMessage ask =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities"));
  // The question counts as a call in flight, so notices that come before its answer are parked
  // too.
  mSending = true;
  auto* watcher = new QDBusPendingCallWatcher(mConnection->asyncCall(ask, kReplyTimeoutMs), this);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                   [this](QDBusPendingCallWatcher* finished) {
                     finished->deleteLater();
                     const QDBusPendingReply<QStringList> reply = *finished;
                     if (!reply.isError()) {
                       mBodyMarkup = reply.value().contains(QStringLiteral("body-markup"));
                     }
                     // On an error as well: mSending would otherwise stay true and later notices
                     // would never leave mWaiting.
                     sendWaiting();
                   });
}

QString FreedesktopNotifications::escapedBody(const QString& text) {
  return text.toHtmlEscaped();
}

void FreedesktopNotifications::deliverNotification(const UserNotification& notification) {
  if (!mConnection || !mConnection->isConnected()) return;
  if (mSending || !mAskedCapabilities) {
    // Overwrites a notice already parked: with A, B and C delivered before the answer, C alone is
    // sent.
    mWaiting = notification;
    // Only now: asking any sooner would start a notification server nobody wants.
    if (!mAskedCapabilities) askCapabilities();
    return;
  }
  send(notification);
}

void FreedesktopNotifications::send(const UserNotification& notification) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), kApplicationId);
  if (notification.imagePath) {
    hints.insert(QStringLiteral("image-path"), QString::fromStdString(*notification.imagePath));
  }
  // An id of 0 asks for a new notice, and the closing -1 leaves its duration to the server.
  call << QStringLiteral("Lyrabar") << uint(mShownId) << kApplicationId
       << QString::fromStdString(notification.title)
       << (mBodyMarkup.value_or(true)
               ? escapedBody(QString::fromStdString(notification.informativeText))
               : QString::fromStdString(notification.informativeText))
       << QStringList() << hints << int(-1);

  mSending = true;
  auto* watcher = new QDBusPendingCallWatcher(mConnection->asyncCall(call, kReplyTimeoutMs), this);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                   [this](QDBusPendingCallWatcher* finished) {
                     finished->deleteLater();
                     const QDBusPendingReply<uint> reply = *finished;
                     // After an answer of 7 the next call passes 7 and takes that notice's place.
                     // An error keeps the earlier id.
                     if (!reply.isError()) mShownId = reply.value();
                     sendWaiting();
                   });
}

void FreedesktopNotifications::sendWaiting() {
  mSending = false;
  if (!mWaiting) return;
  // Taken out before send(), which sets mSending again; left in place, the same notice would go
  // out after every answer.
  UserNotification next = std::move(*mWaiting);
  mWaiting.reset();
  send(next);
}

}  // namespace platform
