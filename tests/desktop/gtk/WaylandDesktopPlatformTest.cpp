#include <gtest/gtest.h>

#include <QtGlobal>

#include "platform/desktop/wayland/WaylandDesktop.h"

namespace platform {
namespace {

// A player the strip starts finds its own desktop: the Wayland desktop points Qt at its
// offscreen platform only until the application exists, then gives the variable back, here as
// a desktop session leaves it, unset. GTK is open already in this process (on the test's Xvfb),
// so connect() finds it open; connect() may run once a process, since it sets GLib's log
// writer, and QtPlatformChoiceTest has the variable's other starting values.
TEST(WaylandDesktopPlatformTest, QtsPlatformIsGivenBackOnceTheApplicationStarted) {
  const QByteArray asRun = qgetenv("QT_QPA_PLATFORM");
  qunsetenv("QT_QPA_PLATFORM");
  WaylandDesktop desktop;
  ASSERT_TRUE(desktop.connect());
  EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("offscreen"));
  desktop.applicationStarted();
  EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
  if (!asRun.isEmpty()) qputenv("QT_QPA_PLATFORM", asRun);
}

}  // namespace
}  // namespace platform
