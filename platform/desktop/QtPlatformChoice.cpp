/*
 * Overrides an environment variable between pick() and giveBack(), then restores it.
 */
#include "platform/desktop/QtPlatformChoice.h"

#include <QtGlobal>

namespace platform {

namespace {
constexpr const char* kVariable = "QT_QPA_PLATFORM";
}  // namespace

void QtPlatformChoice::pick(const char* platform) {
  // Only the first pick saves the old value; a second would otherwise save the first's setting.
  if (!mPicked && qEnvironmentVariableIsSet(kVariable)) mBefore = qgetenv(kVariable);
  mPicked = true;
  qputenv(kVariable, platform);
}

void QtPlatformChoice::giveBack() {
  if (!mPicked) return;
  mPicked = false;
  if (mBefore) {
    qputenv(kVariable, *mBefore);
  } else {
    qunsetenv(kVariable);
  }
  mBefore.reset();
}

}  // namespace platform
