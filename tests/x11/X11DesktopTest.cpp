#include "platform/desktop/x11/X11Desktop.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace platform {
namespace {

// A player the strip starts finds its own desktop: the X11 desktop points Qt at xcb only until
// the application exists, then gives the variable back, here unset and set to another platform.
TEST(X11DesktopTest, QtsPlatformIsGivenBackOnceTheApplicationStarted) {
  const QByteArray asRun = qgetenv("QT_QPA_PLATFORM");
  // connect() puts a message handler of its own in front of the test main's.
  const QtMessageHandler messages = qInstallMessageHandler(nullptr);
  qInstallMessageHandler(messages);
  for (const char* before : {static_cast<const char*>(nullptr), "wayland"}) {
    SCOPED_TRACE(before != nullptr ? before : "unset");
    if (before != nullptr) {
      qputenv("QT_QPA_PLATFORM", before);
    } else {
      qunsetenv("QT_QPA_PLATFORM");
    }
    X11Desktop desktop;
    ASSERT_TRUE(desktop.connect());
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb"));
    desktop.applicationStarted();
    EXPECT_EQ(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), before != nullptr);
    if (before != nullptr) {
      EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(before));
    }
    qInstallMessageHandler(messages);
  }
  qputenv("QT_QPA_PLATFORM", asRun);
}

}  // namespace
}  // namespace platform
