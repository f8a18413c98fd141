#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVariantMap>

namespace platform::test {

// The object a fake player exports at /org/mpris/MediaPlayer2. It answers Properties.Get and
// GetAll for the Player and the root interface, MediaPlayer2.Raise and the Player's PlayPause,
// Previous and Next (which change nothing) from its own thread; while
// told to hold its answers, it makes those about the Player interface at once but sends them only
// when told to answer again; while told to stay silent, it never answers at all. Every call is
// counted by member name, those that ask for root properties apart. Thread-safe.
class FakeMprisObject : public QDBusVirtualObject {
 public:
  enum class Replies { Answer, Hold, Never };

  FakeMprisObject(QVariantMap properties, Replies replies);

  void setProperties(const QVariantMap& changed);
  void setRootProperties(const QVariantMap& changed);
  // Going back to Answer sends the answers held, in order.
  void setReplies(Replies replies);
  // Calls of the member, other than for root properties.
  int callCount(const QString& member) const;
  QVariant property(const QString& name) const;
  // Properties calls (Get, GetAll) about the root interface.
  int rootCallCount(const QString& member) const;

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  mutable QMutex mMutex;
  QVariantMap mProperties;
  QVariantMap mRootProperties;
  QMap<QString, int> mCalls;
  QMap<QString, int> mRootCalls;
  Replies mReplies;
  QList<QDBusMessage> mHeld;
  QDBusConnection mHeldOn{QString()};
};

}  // namespace platform::test
