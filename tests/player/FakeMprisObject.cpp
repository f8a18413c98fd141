/*
 * Plays the D-Bus side of a media player for tests, answering property reads, property writes and
 * player commands from two stored maps and counting the calls. QtDBus comes in through
 * handleMessage(), while tests script the object with the setters and read the counters; one mutex
 * guards all they share. The reply mode decides whether an answer is sent, is queued until
 * setReplies() goes back to Answer, or is never made.
 */
#include "FakeMprisObject.h"

#include <QDBusVariant>
#include <QMutexLocker>
#include <QStringList>

namespace platform::test {

namespace {
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
// Player methods that get an empty reply; another member called on the Player interface ends in
// the UnknownMethod error.
const QStringList kCommands{QStringLiteral("PlayPause"), QStringLiteral("Previous"),
                            QStringLiteral("Next"), QStringLiteral("Seek")};
}  // namespace

FakeMprisObject::FakeMprisObject(QVariantMap properties, Replies replies)
    : mProperties(std::move(properties)), mReplies(replies) {}

void FakeMprisObject::setProperties(const QVariantMap& changed) {
  const QMutexLocker lock(&mMutex);
  // Merges rather than replaces: keys not in changed keep their values, so a test can alter one
  // property without repeating the rest.
  for (auto it = changed.begin(); it != changed.end(); ++it) mProperties.insert(it.key(), *it);
}

void FakeMprisObject::setRootProperties(const QVariantMap& changed) {
  const QMutexLocker lock(&mMutex);
  for (auto it = changed.begin(); it != changed.end(); ++it) mRootProperties.insert(it.key(), *it);
}

void FakeMprisObject::setReplies(Replies replies) {
  const QMutexLocker lock(&mMutex);
  mReplies = replies;
  if (replies != Replies::Answer) return;
  // Sent under the lock, which handleMessage() also needs, so no newer answer can overtake the
  // held ones. After a switch from Hold to Never the queue simply stays until the next Answer.
  for (const QDBusMessage& reply : std::as_const(mHeld)) mHeldOn.send(reply);
  mHeld.clear();
}

int FakeMprisObject::callCount(const QString& member) const {
  const QMutexLocker lock(&mMutex);
  return mCalls.value(member);
}

QVariant FakeMprisObject::property(const QString& name) const {
  const QMutexLocker lock(&mMutex);
  return mProperties.value(name);
}

int FakeMprisObject::rootCallCount(const QString& member) const {
  const QMutexLocker lock(&mMutex);
  return mRootCalls.value(member);
}

QString FakeMprisObject::introspect(const QString&) const {
  return QStringLiteral(
      "<interface name=\"org.mpris.MediaPlayer2\"><method name=\"Raise\"/></interface>"
      "<interface name=\"org.mpris.MediaPlayer2.Player\"><method name=\"PlayPause\"/>"
      "<method name=\"Previous\"/><method name=\"Next\"/></interface>");
}

bool FakeMprisObject::handleMessage(const QDBusMessage& message,
                                    const QDBusConnection& connection) {
  // Anything else, such as a request for the interface description, is QtDBus's to answer.
  if (message.interface() != kPropertiesInterface && message.interface() != kRootInterface &&
      message.interface() != kPlayerInterface) {
    return false;
  }
  const QVariantList arguments = message.arguments();
  const bool propertiesCall = message.interface() == kPropertiesInterface;
  // A Properties call names the interface it asks about in its first argument. For Raise and the
  // player commands this stays empty, so they count in mCalls and are answered at once even under
  // Hold.
  const QString interface = propertiesCall ? arguments.value(0).toString() : QString();
  const QMutexLocker lock(&mMutex);
  // Counted before the reply mode is looked at, so calls left unanswered or refused show up too.
  ++(interface == kRootInterface ? mRootCalls : mCalls)[message.member()];
  if (mReplies == Replies::Never) return true;  // the caller waits for an answer that never comes
  const auto answer = [&](const QDBusMessage& reply) {
    if (mReplies == Replies::Hold && interface == kPlayerInterface) {
      // The reply is already built, so it carries the values of the moment of the call, not those
      // set while it was held.
      mHeld.append(reply);
      mHeldOn = connection;
    } else {
      connection.send(reply);
    }
  };

  // Stays null for other interfaces, which sends their Get and GetAll on to the error reply.
  const QVariantMap* properties = interface == kPlayerInterface ? &mProperties
                                  : interface == kRootInterface ? &mRootProperties
                                                                : nullptr;
  const QString property = arguments.value(1).toString();
  if (message.member() == QLatin1String("GetAll") && properties) {
    answer(message.createReply(QVariant::fromValue(*properties)));
  } else if (message.member() == QLatin1String("Get") && properties &&
             properties->contains(property)) {
    // Get returns a variant by its D-Bus signature, hence the QDBusVariant around the value; sent
    // bare, it would go out under its own type.
    const QVariant value = properties->value(property);
    answer(message.createReply(QVariant::fromValue(QDBusVariant(value))));
  } else if (message.member() == QLatin1String("Set") && interface == kPlayerInterface) {
    // Stored without a signal, as the Get above reads it: a test says what the player tells.
    mProperties.insert(property, qvariant_cast<QDBusVariant>(arguments.value(2)).variant());
    answer(message.createReply());
  } else if (message.member() == QLatin1String("Raise") && message.interface() == kRootInterface) {
    answer(message.createReply());
  } else if (message.interface() == kPlayerInterface && kCommands.contains(message.member())) {
    // Only counted: a test that wants the player to change says so with change().
    answer(message.createReply());
  } else {
    // A Get for a property that is not stored also ends here, so the caller sees an error, not an
    // empty value.
    answer(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
  }
  // Tells QtDBus that the call is dealt with, error replies included; after false it would answer
  // by itself.
  return true;
}

}  // namespace platform::test
