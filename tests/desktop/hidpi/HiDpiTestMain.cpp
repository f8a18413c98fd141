#include <gtest/gtest.h>

#include <QApplication>

#include "OffscreenScreens.h"

// The panel on Qt's offscreen platform with scaled screens: "hidpi" at two device pixels a point,
// "fractional" at one and a half, any other at one. The binary starts on "hidpi" alone.
int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_SCREEN_SCALE_FACTORS", "hidpi=2;fractional=1.5");
  qunsetenv("QT_SCALE_FACTOR");
  QApplication application(argc, argv);
  if (!platform::test::setOffscreenScreens(platform::test::startingScreens())) return 1;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
