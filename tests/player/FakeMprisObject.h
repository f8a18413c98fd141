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
// GetAll for the Player interface and MediaPlayer2.Raise from its own thread, or, told to stay
// silent, never answers at all. Every call is counted by member name. Thread-safe.
class FakeMprisObject : public QDBusVirtualObject {
 public:
  explicit FakeMprisObject(QVariantMap properties, bool silent);

  void setProperties(const QVariantMap& changed);
  int callCount(const QString& member) const;

  QString introspect(const QString& path) const override;
  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

 private:
  mutable QMutex mMutex;
  QVariantMap mProperties;
  QMap<QString, int> mCalls;
  const bool mSilent;
};

}  // namespace platform::test
