#pragma once

#include <QString>

namespace platform {

// A command from the command line for the Lyrabar that runs in this session: one call of its
// bus object, bounded in time, and the process's exit status from the answer. It needs no
// display; a bus that is silent or missing, and a session without a running Lyrabar, are each
// told in one line on stderr, with status 1.
class RemoteCall {
 public:
  static int run(int argc, char** argv, const QString& method);
};

}  // namespace platform
