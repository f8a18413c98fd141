#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QGuiApplication>
#include <cstdio>

// The bridge and the fake players need an event loop and a session bus of their own; the tests
// run under dbus-run-session so that no real player can be seen. The program on top of the bridge
// measures its text, which needs the GUI application (on the offscreen platform).
int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  if (!QDBusConnection::sessionBus().isConnected()) {
    std::fprintf(stderr, "No session bus: run these tests under dbus-run-session.\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
