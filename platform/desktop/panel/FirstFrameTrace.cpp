/*
 * Lets a traced run report one frame: firstFrame spends the flag set at construction, while say
 * prints unconditionally, so the caller must ask firstFrame before it.
 */
#include "platform/desktop/panel/FirstFrameTrace.h"

#include <cstdio>
#include <ctime>

#include <QtGlobal>

namespace platform {

// A variable set to an empty value still turns tracing on.
FirstFrameTrace::FirstFrameTrace() : mDue(qEnvironmentVariableIsSet("LYRABAR_TRACE_FIRST_PAINT")) {}

bool FirstFrameTrace::firstFrame() {
  const bool due = mDue;
  mDue = false;
  return due;
}

void FirstFrameTrace::say() {
  std::timespec now{};
  std::timespec_get(&now, TIME_UTC);
  std::fprintf(stderr, "lyrabar: first frame at %lld.%09ld\n", static_cast<long long>(now.tv_sec),
               now.tv_nsec);
}

}  // namespace platform
