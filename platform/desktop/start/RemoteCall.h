#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <functional>

namespace platform {

// A command from the command line for the Lyrabar that runs in this session: one call of its
// bus object, bounded in time, and the process's exit status from the answer. It needs no
// display; a bus that is silent or missing, and a session without a running Lyrabar, are each
// told in one line on stderr, with status 1.
class RemoteCall {
 public:
  static int run(int argc, char** argv, const QString& method);

  // Connects to the session bus as run() does and hands the connection to work, whose answer
  // is the exit status; without a bus, says so with status 1. work may run the event loop.
  static int onSessionBus(int argc, char** argv,
                          const std::function<int(const QDBusConnection&)>& work);
  // For a reply that is not an answer, the one line on stderr that says why (naming a program
  // that holds the name without being Lyrabar), and status 1; 0 for an answer.
  static int statusOf(const QDBusConnection& bus, const QDBusMessage& reply);
};

}  // namespace platform
