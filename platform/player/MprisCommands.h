#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <functional>
#include <memory>

namespace platform {

class MprisPlayerRegistry;

// Sends a player the panel's commands (play or pause, previous, next, raise its window, and the
// wheel's seeking, volume and tracks) without waiting: the player's own change notice tells the
// outcome, and an answer it never gives must not hold up the panel. Nothing goes to a player that
// has left the bus, and Raise not to one that has said it cannot raise.
class MprisCommands {
 public:
  MprisCommands(QDBusConnection connection, std::weak_ptr<const MprisPlayerRegistry> players);

  void playPause(const QString& busName) const;
  void previous(const QString& busName) const;
  void next(const QString& busName) const;
  void raise(const QString& busName) const;
  // The wheel's commands, whose answer is waited for without blocking: done runs once, when the
  // player has answered or refused, or after kAnswerTimeoutMs, or at once for a player that has
  // left the bus.
  static constexpr int kAnswerTimeoutMs = 2000;
  void seek(const QString& busName, qint64 offsetMicroseconds, std::function<void()> done) const;
  void setVolume(const QString& busName, double volume, std::function<void()> done) const;
  void skip(const QString& busName, bool forward, std::function<void()> done) const;

 private:
  void send(const QString& busName, const QDBusMessage& call) const;
  void call(const QString& busName, const QDBusMessage& call, std::function<void()> done) const;

  QDBusConnection mConnection;
  std::weak_ptr<const MprisPlayerRegistry> mPlayers;
};

}  // namespace platform
