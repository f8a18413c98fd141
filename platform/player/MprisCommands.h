#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <memory>

namespace platform {

class MprisPlayerRegistry;

// Sends a player the panel's commands (play or pause, previous, next, raise its window) without
// waiting: the player's own change notice tells the outcome, and an answer it never gives must
// not hold up the panel. Nothing goes to a player that has left the bus, and Raise not to one
// that has said it cannot raise.
class MprisCommands {
 public:
  MprisCommands(QDBusConnection connection, std::weak_ptr<const MprisPlayerRegistry> players);

  void playPause(const QString& busName) const;
  void previous(const QString& busName) const;
  void next(const QString& busName) const;
  void raise(const QString& busName) const;

 private:
  void send(const QString& busName, const QDBusMessage& call) const;

  QDBusConnection mConnection;
  std::weak_ptr<const MprisPlayerRegistry> mPlayers;
};

}  // namespace platform
