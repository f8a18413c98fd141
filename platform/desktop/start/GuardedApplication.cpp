/*
 * Wraps Qt's event dispatch in a try block: a standard exception is logged with its text, another
 * without, and both yield false as the result.
 */
#include "platform/desktop/start/GuardedApplication.h"

#include <cstdio>
#include <exception>

namespace platform {

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "lyrabar: an event handler failed: %s\n", error.what());
  } catch (...) {
    std::fprintf(stderr, "lyrabar: an event handler failed\n");
  }
  return false;
}

}  // namespace platform
