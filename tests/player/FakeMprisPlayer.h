#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>
#include <memory>

#include "FakeMprisObject.h"

namespace platform::test {

// A scriptable MPRIS player for the tests: a bus peer of its own (a separate connection, so the
// bridge sees a different unique name) that owns one well-known name and answers from its own
// thread, so a blocking query from the test's thread still gets its answer. Destroying it takes
// it off the bus.
class FakeMprisPlayer {
 public:
  using Replies = FakeMprisObject::Replies;

  FakeMprisPlayer(QString busName, QVariantMap properties, Replies replies = Replies::Answer);
  ~FakeMprisPlayer();
  FakeMprisPlayer(const FakeMprisPlayer&) = delete;
  FakeMprisPlayer& operator=(const FakeMprisPlayer&) = delete;

  // Changes properties and says so with PropertiesChanged.
  void change(const QVariantMap& changed);
  // Sends PropertiesChanged as given, whether or not anything changed.
  void announce(const QVariantMap& changed, const QStringList& invalidated = {});
  // The same for the root interface (Identity, CanRaise, ...), which starts with no properties.
  void changeRoot(const QVariantMap& changed);
  void announceRoot(const QVariantMap& changed, const QStringList& invalidated = {});
  // Sends Seeked: it jumped to the position, in microseconds.
  void seeked(qlonglong microseconds);
  // Leaves the bus now, as a player that quits does.
  void quit();

  // Stores properties without a word on the bus.
  void set(const QVariantMap& changed) { mObject->setProperties(changed); }
  void setRoot(const QVariantMap& changed) { mObject->setRootProperties(changed); }
  // From now on answers, holds the answers until told to answer again, or leaves every call
  // unanswered.
  void setReplies(Replies replies) { mObject->setReplies(replies); }

  // False when the name or the object could not be registered.
  bool onBus() const { return mOnBus; }
  int callCount(const QString& member) const { return mObject->callCount(member); }
  QVariant property(const QString& name) const { return mObject->property(name); }
  int rootCallCount(const QString& member) const { return mObject->rootCallCount(member); }
  const QString& busName() const { return mBusName; }

 private:
  void announceOn(const QString& interface, const QVariantMap& changed,
                  const QStringList& invalidated);

  QString mBusName;
  QString mConnectionName;
  QDBusConnection mConnection;
  QThread mThread;
  std::unique_ptr<FakeMprisObject> mObject;
  bool mOnBus = false;
  bool mGone = false;
};

}  // namespace platform::test
