#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace platform {

// Connects to the session bus off the main thread, so that a bus which takes the connection and
// never answers cannot hold up the caller. A thread of its own first proves that the bus answers,
// with a throwaway connection of its own; once allowed, it opens the program's connection and
// hands it to the caller's thread through its event loop. Qt's D-Bus library serves every
// connection from one thread of its own, and a bus that stops answering in the middle of a
// connection holds that thread for good: the connector cannot always be stopped then (see stop).
class SessionBusConnector {
 public:
  // Where the session bus is, as the bus library finds it: the environment's address, else the
  // session's socket in the runtime folder; absent when neither is there.
  static std::optional<QString> sessionBusAddress();

  // Starts at once. Absent address: nothing is proved, and the program's connection is left to
  // the bus library's own search.
  explicit SessionBusConnector(std::optional<QString> address = sessionBusAddress());
  ~SessionBusConnector();
  SessionBusConnector(const SessionBusConnector&) = delete;
  SessionBusConnector& operator=(const SessionBusConnector&) = delete;

  // Waits at most limit for the bus to answer; true once it has. False at once without an
  // address, and when the bus cannot be reached.
  bool waitForAnswer(std::chrono::milliseconds limit);
  // Until this, the thread opens nothing that could hold up Qt's D-Bus thread.
  void allowConnection();
  // The connection goes to receiver, on this thread: at once when the bus has answered and the
  // connection is up within limit, otherwise from the event loop when it comes. Never when the
  // bus refuses it.
  void deliverTo(std::function<void(QDBusConnection)> receiver, std::chrono::milliseconds limit);
  void stopDelivering() {
    mReceiver = nullptr;
    mMissingAction = nullptr;
  }
  // Run on this thread, from the event loop, once it is known that there is no bus to connect
  // to: it cannot be reached, or it refused the connection. Never for a bus that stays silent.
  void whenMissing(std::function<void()> action) { mMissingAction = std::move(action); }

  // Ends the thread, waiting at most limit; false when it is stuck inside Qt's D-Bus library.
  // The process must then end without running its static destructors, since Qt's would wait for
  // its stuck D-Bus thread without bound.
  bool stop(std::chrono::milliseconds limit);

 private:
  struct Shared;
  void deliver();
  void reportMissing();

  std::optional<QString> mAddress;
  std::shared_ptr<Shared> mShared;
  std::unique_ptr<QObject> mContext;  // receives the deliveries posted from the thread
  std::unique_ptr<QThread> mThread;
  std::function<void(QDBusConnection)> mReceiver;
  std::function<void()> mMissingAction;
};

}  // namespace platform
